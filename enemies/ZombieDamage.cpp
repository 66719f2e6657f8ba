/*
 * Counts down a zombie's hit points and, when they run out, swaps it for a ragdoll. ApplyDamage is
 * the usual way in and leads to Replace, which can also be called by name and then skips the hit
 * points. The score manager serves both the hit marker and the kill points, and hits and kills
 * still work without one.
 */
#include "enemies/ZombieDamage.h"

#include "flow/GameNames.h"
#include "hud/ScoreManager.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"

namespace {
constexpr int kKillPoints = 20;
}  // namespace

void ZombieDamage::describe(ClassBuilder<ZombieDamage>& c) {
    c.field("maximumHitPoints", &ZombieDamage::maximumHitPoints)
        .field("hitPoints", &ZombieDamage::hitPoints)
        .field("deadReplacement", &ZombieDamage::deadReplacement)
        .field("GOPos", &ZombieDamage::GOPos)
        .field("scoreManager", &ZombieDamage::scoreManager)
        .op<&ZombieDamage::ApplyDamage>(Message::ApplyDamage)
        .op<&ZombieDamage::Replace>("Replace");
}
REGISTER_COMPONENT(ZombieDamage);

void ZombieDamage::onFirstTick() { findScoreManager(); }

void ZombieDamage::findScoreManager() {
    if (SceneObject* holder = World::get().findByName(ObjectName::ScoreManager))
        scoreManager = holder->get<ScoreManager>();
}

// A zombie hit before its first tick (spawned and shot in one frame) looks the manager up then.
void ZombieDamage::ApplyDamage(float damage) {
    // Further hits on a zombie already at 0 end here, so one kill is not scored twice. From 100,
    // hits of 60 and 40 reach exactly 0 and the second one kills.
    if (hitPoints <= 0.0f) return;
    if (!scoreManager) findScoreManager();
    hitPoints -= damage;
    if (scoreManager) scoreManager->DrawCrosshair();
    if (hitPoints <= 0.0f) Replace();
}

void ZombieDamage::Replace() {
    // Runs before the removal because the ragdoll takes its pose and motion from this object.
    if (deadReplacement) spawnRagdoll();
    World::get().destroy(&object());
}

// The ragdoll carries on with the zombie's motion, so a zombie shot mid-stride falls forward.
void ZombieDamage::spawnRagdoll() {
    // Falls back to the zombie's own pose when GOPos is not set.
    const SceneObject& pose = GOPos ? *GOPos : object();
    SceneObject* ragdoll = World::get().instantiate(*deadReplacement, pose.position(), pose.rotation());
    if (scoreManager) scoreManager->addScore(kKillPoints);
    RigidBody* ownBody = object().get<RigidBody>();
    RigidBody* newBody = ragdoll ? ragdoll->get<RigidBody>() : nullptr;
    // Motion is copied only if both have a rigid body; otherwise the ragdoll keeps the motion it
    // was created with.
    if (ownBody && newBody) {
        newBody->setVelocity(ownBody->velocity());
        newBody->setAngularVelocity(ownBody->angularVelocity());
    }
}
