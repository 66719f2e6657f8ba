#include "effects/AreaExplosion.h"

#include <vector>

#include "platform/components/ParticleEmitter.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace {
// Lowers the centre of the push so that what it throws is lifted.
constexpr float kUpwardsModifier = 3.0f;
constexpr double kBurstSeconds = 0.5;

std::vector<Ref<Collider>> collidersAround(Vec3 centre, float radius) {
    std::vector<Ref<Collider>> found;
    for (Collider* collider : Physics::overlapSphere(centre, radius)) found.emplace_back(collider);
    return found;
}
}  // namespace

void AreaExplosion::describe(ClassBuilder<AreaExplosion>& c) {
    c.field("explosionRadius", &AreaExplosion::explosionRadius)
        .field("explosionPower", &AreaExplosion::explosionPower)
        .field("explosionDamage", &AreaExplosion::explosionDamage)
        .field("explosionTimeout", &AreaExplosion::explosionTimeout);
}

void AreaExplosion::onFirstTick() { startSequence(explode()); }

float AreaExplosion::damageAt(float distance, float radius, float fullDamage) {
    if (radius <= 0.0f) return distance <= 0.0f ? fullDamage : 0.0f;
    return (1.0f - clamp01(distance / radius)) * fullDamage;
}

Sequence AreaExplosion::explode() {
    playSounds();
    const Vec3 centre = object().position();
    damageAround(centre);
    // Asked again: the damage handlers may have made bodies (ragdolls, wrecks) that are thrown too.
    pushAround(centre);
    co_await burstParticles();
    co_await finish();
}

// Each collider counts on its own: an object with three colliders in range is hurt three times.
void AreaExplosion::damageAround(Vec3 centre) {
    for (const Ref<Collider>& collider : collidersAround(centre, explosionRadius)) {
        if (!collider) continue;
        const float away = distance(collider->closestPointOnBounds(centre), centre);
        sendDamage(collider->object(), damageAt(away, explosionRadius, explosionDamage));
    }
}

// Only a body on the collider's own object is pushed, once per such collider.
void AreaExplosion::pushAround(Vec3 centre) {
    for (const Ref<Collider>& collider : collidersAround(centre, explosionRadius)) {
        if (!collider) continue;
        if (RigidBody* body = collider->object().get<RigidBody>())
            body->addExplosionForce(explosionPower, centre, explosionRadius, kUpwardsModifier);
    }
}

Sequence AreaExplosion::burstParticles() {
    Ref<ParticleEmitter> emitter = object().get<ParticleEmitter>();
    if (!emitter) co_return;
    emitter->emit = true;
    co_await wait(kBurstSeconds);
    if (emitter) emitter->emit = false;
}

Sequence AreaExplosion::finish() {
    World::get().destroy(&object(), explosionTimeout);
    co_return;
}
