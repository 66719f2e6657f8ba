/*
 * Tilts a cannon barrel step by step while the EnemyAI above it reports an attack, and puts back
 * the stored rest pose in frames without one. The elevation is tracked in currentRotation and not
 * read back from the object.
 */
#include "enemies/EnemyTankCannonMovement.h"

#include "enemies/EnemyAI.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

void EnemyTankCannonMovement::describe(ClassBuilder<EnemyTankCannonMovement>& c) {
    c.field("rotationVel", &EnemyTankCannonMovement::rotationVel)
        .field("currentRotation", &EnemyTankCannonMovement::currentRotation)
        .field("lowRotacionLimit", &EnemyTankCannonMovement::lowRotacionLimit)
        .field("enemyAI", &EnemyTankCannonMovement::enemyAI);
}
REGISTER_COMPONENT(EnemyTankCannonMovement);

void EnemyTankCannonMovement::onFirstTick() {
    enemyAI = object().getInParent<EnemyAI>();
    restRotation_ = object().localRotation();
}

void EnemyTankCannonMovement::onFrameTick() {
    if (!attacking()) {
        object().setLocalRotation(restRotation_);
        return;
    }
    // Tested before the step, so the last one may pass the limit: with steps of 0.4 degrees and a
    // limit of -3, it goes from -2.8 to -3.2 and stops.
    if (currentRotation > lowRotacionLimit) raiseBarrel();
}

bool EnemyTankCannonMovement::attacking() const { return enemyAI && enemyAI->enemyAttacking; }

void EnemyTankCannonMovement::raiseBarrel() {
    const float step = rotationVel * Clock::deltaTime();
    object().rotate({-step, 0.0f, 0.0f}, Space::Self);
    currentRotation -= step;
}
