#pragma once
// The lift platform's trigger volume: whatever enters it makes the object
// named "Player" a child of the platform, so that the player rides along;
// whatever leaves it sets the player free again.
//
// Scene fields:
//   platform   the moving platform
//   player     the player while aboard, found by name on entry
#include "platform/core/Component.h"

class LiftScript : public Component {
public:
    Ref<SceneObject> platform;
    Ref<SceneObject> player;

    static void describe(ClassBuilder<LiftScript>& c);

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};
