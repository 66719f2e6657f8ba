#include "enemies/EnemyTankTurret.h"

#include "enemies/EnemyAI.h"
#include "flow/GameNames.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace {
constexpr float kTurnRate = 2.0f;
}  // namespace

void EnemyTankTurret::describe(ClassBuilder<EnemyTankTurret>& c) {
    c.field("rotationVel", &EnemyTankTurret::rotationVel)
        .field("enemyAI", &EnemyTankTurret::enemyAI)
        .field("target", &EnemyTankTurret::target)
        .field("initionRotation", &EnemyTankTurret::initionRotation);
}
REGISTER_COMPONENT(EnemyTankTurret);

void EnemyTankTurret::onFirstTick() {
    enemyAI = object().getInParent<EnemyAI>();
    target = World::get().findByTag(Tag::HitBox);
    initionRotation = object().localRotation();
}

void EnemyTankTurret::onFrameTick() {
    if (attacking())
        aimAtTarget();
    else
        object().setLocalRotation(initionRotation);
}

bool EnemyTankTurret::attacking() const { return enemyAI && enemyAI->enemyAttacking; }

void EnemyTankTurret::aimAtTarget() {
    if (!target) return;
    const Quat look = lookRotation(target->position() - object().position());
    object().setRotation(slerp(object().rotation(), look, kTurnRate * Clock::deltaTime()));
}
