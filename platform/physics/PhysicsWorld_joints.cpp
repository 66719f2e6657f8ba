// Joints on the library's constraints. A constraint is made once both bodies
// are in the world and remade whenever either body is rebuilt, from frames
// kept in the objects' own spaces, so that rebuilding a body (a new collider,
// a new mass) keeps the joint's rest pose.
#include <cmath>

#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/detail/PhysicsState.h"

namespace physics_detail {

namespace {
constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

// A frame at `origin` whose column `main` (0 x, 2 z) lies along `axis`.
btTransform frameAlong(const btVector3& origin, btVector3 axis, int main) {
    if (axis.length2() < 1e-10f) axis = btVector3(1, 0, 0);
    axis.normalize();
    const btVector3 helper = std::fabs(axis.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(1, 0, 0);
    const btVector3 second = helper.cross(axis).normalized();
    const btVector3 third = axis.cross(second);
    btMatrix3x3 basis;
    if (main == 0)
        basis.setValue(axis.x(), second.x(), third.x(), axis.y(), second.y(), third.y(), axis.z(), second.z(), third.z());
    else
        basis.setValue(second.x(), third.x(), axis.x(), second.y(), third.y(), axis.y(), second.z(), third.z(), axis.z());
    return btTransform(basis, origin);
}

RigidBody* ownBodyOf(const Joint& joint) { return joint.object().get<RigidBody>(); }
}  // namespace

void WorldState::addJoint(Joint& j) {
    if (j.state_) return;
    auto state = std::make_unique<JointState>();
    state->component = &j;
    j.state_ = state.get();
    joints.push_back(std::move(state));
}

void WorldState::removeJoint(Joint& j) {
    JointState* state = j.state_;
    if (!state) return;
    unlink(*state);
    j.state_ = nullptr;
    std::erase_if(joints, [state](const auto& p) { return p.get() == state; });
}

// What the joint held may have come to rest; it must fall again on its own.
void WorldState::unlink(JointState& j) {
    if (j.constraint && world) world->removeConstraint(j.constraint.get());
    if (j.constraint) {
        if (j.a) j.a->body->activate(true);
        if (j.b) j.b->body->activate(true);
    }
    j.constraint.reset();
    j.a = nullptr;
    j.b = nullptr;
}

void WorldState::unlinkJointsOn(const BodyState& b) {
    for (auto& j : joints)
        if (j->a == &b || j->b == &b) unlink(*j);
}

void WorldState::refreshJoints() {
    for (auto& j : joints) refreshJoint(*j);
}

void WorldState::refreshJoint(JointState& j) {
    const Joint& joint = *j.component;
    RigidBody* own = ownBodyOf(joint);
    RigidBody* other = joint.connectedBody.get();
    BodyState* a = own ? own->state_ : nullptr;
    BodyState* b = other ? other->state_ : nullptr;
    // A joint whose connected body is gone stays broken rather than holding to the world.
    const bool lostItsBody = !other && j.framedWithBody;
    const bool ready = a && a->inWorld && (!other || (b && b->inWorld)) && a != b && !lostItsBody;
    if (!ready) {
        unlink(j);
        return;
    }
    if (j.constraint && j.a == a && j.b == b) return;
    unlink(j);
    if (!j.framesTaken || j.framedWith != other) takeFrames(j, other);
    link(j, *a, b);
}

// The rest pose is the bodies' pose now.
void WorldState::takeFrames(JointState& j, const RigidBody* other) {
    const Joint& joint = *j.component;
    const SceneObject& home = joint.object();
    const btVector3 anchor = toBt(home.transformPoint(joint.anchor));
    const btVector3 axis = toBt(home.transformDirection(joint.axis));
    const btTransform inWorld = frameAlong(anchor, axis, joint.kind() == JointKind::Hinge ? 2 : 0);
    j.frameInOwn = poseOf(home).inverse() * inWorld;
    j.frameInOther = other ? poseOf(other->object()).inverse() * inWorld : inWorld;
    j.framesTaken = true;
    j.framedWith = other;
    j.framedWithBody = other != nullptr;
}

void WorldState::link(JointState& j, BodyState& a, BodyState* b) {
    btRigidBody& bodyA = *a.body;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    const btTransform frameA = a.principal.inverse() * j.frameInOwn;
    const btTransform frameB = b ? b->principal.inverse() * j.frameInOther : j.frameInOther;
    const Joint& joint = *j.component;
    if (joint.kind() == JointKind::Hinge) {
        const auto& hinge = static_cast<const HingeJoint&>(joint);
        auto constraint = std::make_unique<btHingeConstraint>(bodyA, bodyB, frameA, frameB);
        if (hinge.limited) constraint->setLimit(hinge.lowerAngle * kDeg2Rad, hinge.upperAngle * kDeg2Rad);
        j.constraint = std::move(constraint);
    } else {
        const auto& cone = static_cast<const ConeTwistJoint&>(joint);
        auto constraint = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, frameA, frameB);
        constraint->setLimit(cone.swingLimit1 * kDeg2Rad, cone.swingLimit2 * kDeg2Rad, cone.twistLimit * kDeg2Rad);
        j.constraint = std::move(constraint);
    }
    world->addConstraint(j.constraint.get(), true);
    bodyA.activate(true);
    if (b) b->body->activate(true);
    j.a = &a;
    j.b = b;
}

float WorldState::jointAngle(JointState& j) const {
    if (!j.constraint) return 0.0f;
    if (auto* hinge = dynamic_cast<btHingeConstraint*>(j.constraint.get()))
        return hinge->getHingeAngle() * kRad2Deg;
    // The swing: how far the twist axis has left its rest direction.
    const btTransform& a = j.constraint->getRigidBodyA().getCenterOfMassTransform();
    const btTransform& b = j.constraint->getRigidBodyB().getCenterOfMassTransform();
    auto* cone = static_cast<btConeTwistConstraint*>(j.constraint.get());
    const btVector3 axisA = (a.getBasis() * cone->getAFrame().getBasis()).getColumn(0);
    const btVector3 axisB = (b.getBasis() * cone->getBFrame().getBasis()).getColumn(0);
    return axisA.angle(axisB) * kRad2Deg;
}

}  // namespace physics_detail
