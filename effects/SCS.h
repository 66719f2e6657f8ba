#pragma once
// A sky dome or cloud layer that stays with the player: it turns slowly about
// its own up axis and follows the player, easing towards a height above them.
//
// Scene fields:
//   Player          what it follows; unset: it only turns
//   CloudsSpeed     degrees per second about its own y axis
//   height          metres above the player it eases towards
//   heightDamping   how fast it eases, per second
//   distance, rotationDamping   kept for scenes that set them; not read
#include "platform/core/Component.h"

class SCS : public Component {
public:
    Ref<SceneObject> Player;
    float CloudsSpeed = 0.0f;
    float distance = 10.0f;
    int height = 0;
    int heightDamping = 0;
    int rotationDamping = 0;

    static void describe(ClassBuilder<SCS>& c);

    void onFrameTick() override;
    void onLateTick() override;
};
