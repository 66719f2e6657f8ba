/*
 * Turns the body's velocity into this object's axes, works out the drag there and turns the force
 * back before adding it. The body is looked up once, on the first tick, and without one nothing is
 * applied.
 */
#include "vehicles/AerodynamicResistance.h"

#include <cmath>

#include "platform/core/Describe.h"
#include "platform/physics/RigidBody.h"

void AerodynamicResistance::describe(ClassBuilder<AerodynamicResistance>& c) {
    c.field("coefficients", &AerodynamicResistance::coefficients);
}
REGISTER_COMPONENT(AerodynamicResistance);

void AerodynamicResistance::onFirstTick() { body_ = object().getInParent<RigidBody>(); }

void AerodynamicResistance::onFrameTick() {
    RigidBody* body = body_.get();
    if (!body) return;
    const Vec3 local = object().inverseTransformDirection(body->velocity());
    body->addForce(object().transformDirection(dragForce(local)));
}

// Multiplying by the absolute value squares the speed but keeps its sign, so drag opposes motion
// both ways: 10 forward at 0.5 gives 10 x 10 x 0.5 x -2 = -100.
Vec3 AerodynamicResistance::dragForce(Vec3 v) const {
    const Vec3 speed{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
    return scale(scale(v, speed), coefficients * -2.0f);
}
