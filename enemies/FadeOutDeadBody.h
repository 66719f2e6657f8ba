#pragma once
// Fades a dead body's renderer to transparent over `fadeDuration` seconds of
// game time, then leaves its colour alone. The body is not removed here.
// A fadeDuration of 0 or less makes it transparent at once.
//
// Scene fields:
//   target        the object whose Renderer fades
//   fadeDuration  seconds from alpha 1 to 0
#include "platform/core/Component.h"

class FadeOutDeadBody : public Component {
public:
    Ref<SceneObject> target;
    float fadeDuration = 3.0f;

    static void describe(ClassBuilder<FadeOutDeadBody>& c);

    void onFrameTick() override;
};
