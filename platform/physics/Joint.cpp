/*
 * Joints join the world state when enabled and leave it when disabled, destroyed or destructed, so
 * removal can be asked for more than once. Link and angle are read through the JointState; without
 * one the joint is unlinked at angle 0.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Describe.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/detail/PhysicsState.h"

using physics_detail::worldState;

Joint::~Joint() {
    if (physics_detail::WorldState* world = physics_detail::existingWorldState()) world->removeJoint(*this);
}

void Joint::describe(ClassBuilder<Joint>& c) {
    // `linked` and `angle` are for reading: the physics world decides them, and writes are ignored.
    c.field("connectedBody", &Joint::connectedBody)
        .field("anchor", &Joint::anchor)
        .field("axis", &Joint::axis)
        .property("linked", [](const Joint& j) { return j.linked(); }, [](Joint&, bool) {})
        .property("angle", [](const Joint& j) { return j.currentAngle(); }, [](Joint&, float) {});
}

// A state without a constraint belongs to a joint that is not linked yet.
bool Joint::linked() const { return state_ && state_->constraint; }

float Joint::currentAngle() const { return state_ ? worldState().jointAngle(*state_) : 0.0f; }

void Joint::onEnable() { worldState().addJoint(*this); }

void Joint::onDisable() { worldState().removeJoint(*this); }

void Joint::onDestroy() { worldState().removeJoint(*this); }
