#pragma once
// The aim of a sentry machine gun: while the player is alive, the game is not
// paused and the gun can see him, it turns towards him and, once its barrel is
// within `shootAngleDistance` of him, pulls the trigger of the MachineGun on
// the same object.
//
// Scene fields:
//   attackRange         sight distance
//   shootAngleDistance  degrees off the barrel inside which it fires
//   target              the player's transform
#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

class SentaryGun : public Component {
public:
    float attackRange = 30.0f;
    float shootAngleDistance = 10.0f;
    Ref<SceneObject> target;
    RayHit hit;

    static void describe(ClassBuilder<SentaryGun>& c);

    void onFrameTick() override;

    bool CanSeeTarget();

private:
    bool mayAct() const;
    void turnTowardsTarget();
    bool barrelOnTarget() const;
};
