/*
 * Compares the body's travel with its heading each frame and sets the front wheels' grip from the
 * result.
 */
#include "vehicles/TractionHelper.h"

#include <cmath>

#include "platform/core/Describe.h"
#include "platform/physics/RigidBody.h"
#include "vehicles/Wheel.h"

void TractionHelper::describe(ClassBuilder<TractionHelper>& c) {
    c.field("front", &TractionHelper::front)
        .field("compensationFactor", &TractionHelper::compensationFactor)
        .field("oldGrip", &TractionHelper::oldGrip)
        .field("angle", &TractionHelper::angle)
        .field("angularVelo", &TractionHelper::angularVelo);
}
REGISTER_COMPONENT(TractionHelper);

void TractionHelper::onFirstTick() {
    body_ = object().getInParent<RigidBody>();
    if (!front.empty() && front.front()) oldGrip = front.front()->grip;
}

void TractionHelper::onFrameTick() {
    const RigidBody* body = body_.get();
    if (!body) return;
    const Vec3 up = object().up();
    const Vec3 travel = normalize(projectOnPlane(body->velocity(), up));
    // Rounding can push the dot product just past 1, where asin would return NaN, hence the clamp.
    angle = -std::asin(clampf(dot(cross(object().forward(), travel), up), -1.0f, 1.0f));
    angularVelo = body->angularVelocity().y;
    for (const Ref<Wheel>& w : front) {
        if (!w) continue;
        const bool steeredAgainstDrift = angle * w->steering < 0.0f;
        // Computed from oldGrip, not the current grip, so the loss does not compound over frames
        // and full grip returns once the condition ends. With a factor of 0.1, a yaw rate of 2
        // leaves 80% and 10 or more leaves none.
        w->grip = steeredAgainstDrift ? oldGrip * (1.0f - clamp01(compensationFactor * std::fabs(angularVelo))) : oldGrip;
    }
}
