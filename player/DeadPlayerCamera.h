#pragma once
// On the dead-player replacement: keeps the screen overlay of `damage` on.
//
// Scene fields:
//   damage   an object with a screen-overlay texture (ScreenTexture)
#include "platform/core/Component.h"

class DeadPlayerCamera : public Component {
public:
    Ref<SceneObject> damage;

    static void describe(ClassBuilder<DeadPlayerCamera>& c);

    void onFrameTick() override;
};
