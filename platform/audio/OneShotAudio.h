#pragma once
// A clip played once at a point: a temporary object named "One shot audio"
// carrying an AudioSource, removed after the clip's length.
#include "platform/core/Assets.h"
#include "platform/core/Math.h"

class SceneObject;

inline constexpr const char* kOneShotObjectName = "One shot audio";

// Returns the temporary object (its AudioSource already playing), or null
// when there is no clip. `pitch` lets firearms vary their shots.
SceneObject* playClipAt(ClipRef clip, Vec3 position, float volume = 1.0f, float pitch = 1.0f);
