/*
 * Launches shells on a timer while the EnemyAI above reports an attack. Each frame first checks
 * pause and player health, then the timer and the attack flag, and only then calls shoot(). The
 * timer is game time held in lastShootTime.
 */
#include "enemies/EnemyTankShoot.h"

#include "enemies/EnemyAI.h"
#include "flow/GameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"

void EnemyTankShoot::describe(ClassBuilder<EnemyTankShoot>& c) {
    c.field("projectilPrefab", &EnemyTankShoot::projectilPrefab)
        .field("powerOfShoot", &EnemyTankShoot::powerOfShoot)
        .field("shootDelay", &EnemyTankShoot::shootDelay)
        .field("lastShootTime", &EnemyTankShoot::lastShootTime)
        .field("enemyAI", &EnemyTankShoot::enemyAI);
}
REGISTER_COMPONENT(EnemyTankShoot);

void EnemyTankShoot::onFirstTick() {
    enemyAI = object().getInParent<EnemyAI>();
    shootDelay = kShootDelay;
}

void EnemyTankShoot::onFrameTick() {
    if (GameController::gamePaused || GameController::playerHealth <= 0.0f) return;
    const float now = float(Clock::time());
    if (now > lastShootTime && attacking()) {
        // Stores the earliest time for the next shell, not the time of this one: a shot at 12 s
        // stores 17. The start value of 0 lets the first attack fire without a delay.
        lastShootTime = now + shootDelay;
        shoot();
    }
}

bool EnemyTankShoot::attacking() const { return enemyAI && enemyAI->enemyAttacking; }

void EnemyTankShoot::shoot() {
    if (AudioSource* sound = object().get<AudioSource>()) sound->play();
    // Comes after the sound, so a launcher without a template is still heard.
    if (!projectilPrefab) return;
    SceneObject* shell = World::get().instantiate(*projectilPrefab, object().position(), object().rotation());
    if (RigidBody* body = shell ? shell->get<RigidBody>() : nullptr) body->addForce(object().forward() * powerOfShoot);
}
