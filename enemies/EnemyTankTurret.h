#pragma once
// The tank's turret: once the tank attacks, it swings towards the player's
// hit box; until then it holds its rest pose (its local rotation at the first tick).
//
// Scene fields:
//   rotationVel       carried, unused
//   enemyAI           the tank's brain, found on this object or above at the first tick
//   target            the player's hit box (tagged "HitBox"), found at the first tick
//   initionRotation   the local rotation at the first tick
#include "platform/core/Component.h"

class EnemyAI;

class EnemyTankTurret : public Component {
public:
    float rotationVel = 20.0f;
    Ref<EnemyAI> enemyAI;
    Ref<SceneObject> target;
    Quat initionRotation{};

    static void describe(ClassBuilder<EnemyTankTurret>& c);

    void onFirstTick() override;
    void onFrameTick() override;

private:
    static SceneObject* playersHitBox();
    bool attacking() const;
    void aimAtTarget();
};
