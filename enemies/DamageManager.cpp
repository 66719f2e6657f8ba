/*
 * Counts down the tank's hit points and, when they run out, plays a sound, leaves a dead body and
 * removes the tank. Sound and body come first because both take their place from this object.
 */
#include "enemies/DamageManager.h"

#include "flow/GameNames.h"
#include "platform/audio/OneShotAudio.h"
#include "platform/base/Random.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"

namespace {
constexpr Vec3 kDeadBodyLift{0.0f, 60.0f, 0.0f};
constexpr float kDeadBodySeconds = 5.0f;
}  // namespace

void DamageManager::describe(ClassBuilder<DamageManager>& c) {
    c.field("hitsound", &DamageManager::hitsound)
        .field("body", &DamageManager::body)
        .field("DamageMult", &DamageManager::DamageMult)
        .field("deadbody", &DamageManager::deadbody)
        .field("hp", &DamageManager::hp)
        .op<&DamageManager::TankDamage>(Message::TankDamage)
        .op<&DamageManager::Dead>("Dead");
}
REGISTER_COMPONENT(DamageManager);

void DamageManager::TankDamage(float damage) {
    // Later hits in the same step stop here, so one tank does not leave two dead bodies.
    if (hp <= 0.0f) return;
    hp -= damage;
    if (hp <= 0.0f) Dead();
}

// A hit body placed at the top of the scene is the tank itself and goes on its own.
void DamageManager::Dead() {
    playHitSound();
    throwDeadBody();
    // The hit body is a child part, so its direct parent is removed to take the sibling parts
    // along.
    SceneObject* tank = object().parent() ? object().parent() : &object();
    World::get().destroy(tank);
}

void DamageManager::playHitSound() {
    const int pick = Random::instance().index(hitsound.size());
    if (pick >= 0) playClipAt(hitsound[std::size_t(pick)], object().position());
}

void DamageManager::throwDeadBody() {
    if (!deadbody) return;
    World& world = World::get();
    SceneObject* dead = world.instantiate(*deadbody, object().position(), object().rotation());
    if (!dead) return;
    if (RigidBody* rigid = dead->get<RigidBody>()) rigid->addForce(kDeadBodyLift, ForceMode::Force);
    // Removal is timed on the dead body itself, so it does not depend on the tank still existing.
    world.destroy(dead, kDeadBodySeconds);
}
