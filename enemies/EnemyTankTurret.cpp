/*
 * Swings a turret towards a target picked once at the first tick, and snaps it back to its stored
 * rest pose when the EnemyAI above stops attacking. Aiming works on the world rotation, while the
 * rest pose is local, so at rest the turret follows the hull.
 */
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
    target = playersHitBox();
    initionRotation = object().localRotation();
}

void EnemyTankTurret::onFrameTick() {
    if (attacking())
        aimAtTarget();
    else
        object().setLocalRotation(initionRotation);
}

// Enemies carry hit boxes too: the player's own (on him or below him) comes first.
SceneObject* EnemyTankTurret::playersHitBox() {
    const World& world = World::get();
    const std::vector<SceneObject*> boxes = world.findAllByTag(Tag::HitBox);
    const SceneObject* player = world.findByTag(Tag::Player);
    for (SceneObject* box : boxes)
        if (player && (box == player || box->isDescendantOf(*player))) return box;
    // With no player, or no hit box on him, the first hit box found serves as target; with none at
    // all, aimAtTarget leaves the turret where it is.
    return boxes.empty() ? nullptr : boxes.front();
}

bool EnemyTankTurret::attacking() const { return enemyAI && enemyAI->enemyAttacking; }

void EnemyTankTurret::aimAtTarget() {
    if (!target) return;
    const Quat look = lookRotation(target->position() - object().position());
    // Covers a share of the remaining angle each frame, 4 percent at 0.02 s, so the turret slows
    // down as it closes in.
    object().setRotation(slerp(object().rotation(), look, kTurnRate * Clock::deltaTime()));
}
