/*
 * Both handlers spawn the same effect and do nothing without a prefab.
 */
#include "vehicles/RotorHit.h"

#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/Contact.h"

void RotorHit::describe(ClassBuilder<RotorHit>& c) { c.field("hitPrefab", &RotorHit::hitPrefab); }
REGISTER_COMPONENT(RotorHit);

// The collider passed in gives no contact point here, so the rotor's own position and rotation are
// used.
void RotorHit::onTriggerEnter(Collider&) {
    if (hitPrefab) World::get().instantiate(*hitPrefab, object().position(), object().rotation());
}

// The effect looks straight up, turned about that by the contact normal.
void RotorHit::onContactBegin(const Contact& contact) {
    // The empty test must come first, because front() needs at least one point.
    if (!hitPrefab || contact.points.empty()) return;
    const ContactPoint& first = contact.points.front();
    World::get().instantiate(*hitPrefab, first.point, lookRotation(Vec3::up(), first.normal));
}
