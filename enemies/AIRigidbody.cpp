/*
 * Freezes the body's rotation at creation, then adds two equal pushes on each physics tick that
 * finds it below the speed limit.
 */
#include "enemies/AIRigidbody.h"

#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"

namespace {
constexpr float kPush = 1.0f;
}  // namespace

void AIRigidbody::describe(ClassBuilder<AIRigidbody>& c) {
    c.field("maxSpeed", &AIRigidbody::maxSpeed).field("force", &AIRigidbody::force);
}
REGISTER_COMPONENT(AIRigidbody);

void AIRigidbody::onCreate() {
    if (RigidBody* body = object().get<RigidBody>()) body->setFreezeRotation(AxisFlags::all());
}

void AIRigidbody::onPhysicsTick() {
    RigidBody* body = object().get<RigidBody>();
    // The whole velocity counts, falling included, so a body dropping at maxSpeed gets no push.
    if (!body || length(body->velocity()) >= maxSpeed) return;
    body->addForce(object().forward() * kPush);
    body->addForce(object().right() * kPush);
}
