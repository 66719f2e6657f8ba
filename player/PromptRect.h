#pragma once
// Where the player's prompts ("Press key >>E<< to Use", "... to Climb") are
// drawn: a wide label a little left of and above the screen's centre.
#include "platform/core/Math.h"

Rect playerPromptRect();
