/*
 * Finds the body among the object's parents once, then applies the lift at the wing's own
 * position, so an off-centre wing also tilts the car. -0.5 at 20 m/s presses with 200 newtons.
 */
#include "vehicles/Wing.h"

#include "platform/core/Describe.h"
#include "platform/physics/RigidBody.h"

void Wing::describe(ClassBuilder<Wing>& c) {
    c.field("body", &Wing::body).field("liftCoefficient", &Wing::liftCoefficient);
}
REGISTER_COMPONENT(Wing);

void Wing::onFirstTick() { body = object().getInParent<RigidBody>(); }

void Wing::onFrameTick() {
    if (!body) return;
    body->addForceAtPosition(liftForce(), object().position());
}

Vec3 Wing::liftForce() const {
    if (!body) return Vec3::zero();
    return liftCoefficient * lengthSquared(body->velocity()) * object().up();
}
