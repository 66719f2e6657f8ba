#pragma once
// Hurts the enemies and metal things its object runs into: a trigger entered
// faster than 0.2 m per physics step gets ApplyDamage of speed x 3000 (ramming).
//
// Scene fields:
//   speed         distance moved in the last physics step, metres (not per second)
//   lastPosition  where the object was at the last physics tick; starts at the
//                 origin, so the first step of an object placed elsewhere is large
#include "platform/core/Component.h"

class GameObjectSpeed : public Component {
public:
    float speed = 0.0f;
    Vec3 lastPosition{};

    static void describe(ClassBuilder<GameObjectSpeed>& c);

    void onPhysicsTick() override;
    void onTriggerEnter(Collider& other) override;

private:
    static bool canBeRammed(const SceneObject& target);
};
