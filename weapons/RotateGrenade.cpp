/*
 * Spins a grenade every frame and replaces it with an explosion at its first contact point.
 */
#include "weapons/RotateGrenade.h"

#include "platform/core/Describe.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/physics/Contact.h"

void RotateGrenade::describe(ClassBuilder<RotateGrenade>& c) {
    c.field("explosionPrefab", &RotateGrenade::explosionPrefab).field("rotationSpeed", &RotateGrenade::rotationSpeed);
}
REGISTER_COMPONENT(RotateGrenade);

void RotateGrenade::onFrameTick() { object().rotate({rotationSpeed * World::get().deltaTime(), 0.0f, 0.0f}); }

void RotateGrenade::onContactBegin(const Contact& contact) {
    // Several contacts may arrive before removal; burst_ limits them to one explosion.
    if (burst_ || contact.points.empty()) return;
    burst_ = true;
    const ContactPoint& first = contact.points.front();
    if (explosionPrefab)
        World::get().instantiate(*explosionPrefab, first.point, fromToRotation(Vec3::up(), first.normal));
    World::get().destroy(&object());
}
