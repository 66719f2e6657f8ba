/*
 * Damage arrives as a message and wears hitPoints down until ApplyDamage calls Detonate, which can
 * also be sent as a message of its own. Detonate turns the trigger off, gives each wheel a
 * collider and a body, spawns the explosion, and last unparents the children that remain.
 */
#include "effects/Detach.h"

#include "flow/GameNames.h"
#include "platform/components/MeshFilter.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"

namespace {
// A wheel without a mesh of its own collides as the unit box.
constexpr const char* kFallbackShape = "\"box\"";

void giveShape(MeshCollider& collider, const SceneObject& part) {
    // A filter whose mesh has no vertices falls through to the box as well.
    if (const MeshFilter* filter = part.get<MeshFilter>(); filter && filter->mesh().vertexCount() > 0) {
        collider.setMesh(filter->mesh().vertices(), filter->mesh().triangles());
        return;
    }
    std::string unused;
    collider.setMeshFromText(kFallbackShape, unused);
}
}  // namespace

void Detach::describe(ClassBuilder<Detach>& c) {
    c.field("unparentWheels", &Detach::unparentWheels)
        .field("hitPoints", &Detach::hitPoints)
        .field("explosion", &Detach::explosion)
        .field("body", &Detach::body)
        .field("trigger", &Detach::trigger)
        .op<&Detach::ApplyDamage>(Message::ApplyDamage)
        .op<&Detach::Detonate>(Message::Detonate);
}
REGISTER_COMPONENT(Detach);

void Detach::ApplyDamage(float damage) {
    // Once the points are spent, further damage cannot detonate it again: from 100, hits of 60 and
    // 50 leave -10 and the second detonates.
    if (hitPoints <= 0.0f) return;
    hitPoints -= damage;
    if (hitPoints <= 0.0f) Detonate();
}

void Detach::Detonate() {
    if (trigger) trigger->setActive(false);
    for (const Ref<SceneObject>& wheel : unparentWheels)
        if (wheel) freeWheel(*wheel);
    spawnExplosion();
    object().detachChildren();
}

void Detach::freeWheel(SceneObject& wheel) {
    wheel.setParent(nullptr);
    giveShape(*wheel.add<MeshCollider>(), wheel);
    wheel.add<RigidBody>();
}

void Detach::spawnExplosion() {
    // The body gives the place and rotation, so without it nothing is spawned.
    if (!explosion || !body) return;
    World::get().instantiate(*explosion, body->position(), body->rotation());
}
