/*
 * Registers WorldText with its one scene field, the text shown.
 */
#include "platform/gui/WorldText.h"

#include "platform/core/Describe.h"

void WorldText::describe(ClassBuilder<WorldText>& c) { c.field("text", &WorldText::text); }
REGISTER_COMPONENT(WorldText);
