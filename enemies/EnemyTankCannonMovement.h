#pragma once
// The tank's cannon: once the tank attacks, the barrel rises about its own
// X axis at `rotationVel` until it reaches `lowRotacionLimit`, and holds
// there; until then it keeps its rest pose (its local rotation at the first tick).
//
// Scene fields:
//   rotationVel        degrees per second
//   currentRotation    elevation so far, negative upwards; never reset
//   lowRotacionLimit   the highest elevation
//   enemyAI            the tank's brain, found on this object or above at the first tick
#include "platform/core/Component.h"

class EnemyAI;

class EnemyTankCannonMovement : public Component {
public:
    float rotationVel = 20.0f;
    float currentRotation = 0.0f;
    float lowRotacionLimit = -3.0f;
    Ref<EnemyAI> enemyAI;

    static void describe(ClassBuilder<EnemyTankCannonMovement>& c);

    void onFirstTick() override;
    void onFrameTick() override;

private:
    bool attacking() const;
    void raiseBarrel();

    Quat restRotation_{};
};
