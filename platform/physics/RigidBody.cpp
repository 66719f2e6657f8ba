/*
 * Passes a component's settings, velocities and pushes to a Bullet rigid body. While state_ is
 * null the component is out of the world: setters and velocity calls then use its own fields, and
 * pushes are dropped. In the world, a changed setting is stored and the body is listed as changed
 * or for a rebuild. Calls that need the library body fetch it through live(), which has the world
 * prepare it first, so a mass set just before a push counts for that push.
 */
#include "platform/physics/RigidBody.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Describe.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsState.h"
#include "platform/physics/detail/RestingWorld.h"

using physics_detail::toBt;
using physics_detail::toVec;
using physics_detail::worldState;

namespace {
// Zeroes the frozen components: (3, 4, 5) with y frozen gives (3, 0, 5).
btVector3 masked(Vec3 v, AxisFlags frozen) {
    return {frozen.x ? 0.0f : v.x, frozen.y ? 0.0f : v.y, frozen.z ? 0.0f : v.z};
}

// Freeze flags are exactly three, which a plain list field could not insist on.
bool readAxisFlags(const std::string& text, AxisFlags& out, std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an array
    // and so fails the check below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // The order matters: elements are looked at only once the value is known to be an array of
    // three. Numbers are refused, so [1, 0, 0] is an error.
    if (!j.is_array() || j.size() != 3 || !j[0].is_boolean() || !j[1].is_boolean() || !j[2].is_boolean()) {
        error = "expected three flags [x, y, z]";
        return false;
    }
    out = {j[0].get<bool>(), j[1].get<bool>(), j[2].get<bool>()};
    return true;
}

// Same x, y, z order as readAxisFlags() expects, so a value written out can be read back.
ValueList axisFlagsValue(AxisFlags flags) { return {flags.x, flags.y, flags.z}; }
}  // namespace

void RigidBody::describe(ClassBuilder<RigidBody>& c) {
    // Settings with a setter are bound through it, so that a scene write also reaches
    // settingsChanged(); the two drags are plain fields and need no such notice.
    c.property("mass", [](const RigidBody& r) { return r.mass(); }, [](RigidBody& r, float m) { r.setMass(m); })
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .property("gravity", [](const RigidBody& r) { return r.gravity(); }, [](RigidBody& r, bool on) { r.setGravity(on); })
        .property("kinematic", [](const RigidBody& r) { return r.kinematic(); },
                  [](RigidBody& r, bool on) { r.setKinematic(on); })
        .dataField(
            "freezePosition", [](const RigidBody& r) { return axisFlagsValue(r.freezePosition()); },
            [](RigidBody& r, const std::string& json, std::string& e) {
                // Read into a local first, so a failed read leaves the body's flags as they were.
                AxisFlags flags;
                if (!readAxisFlags(json, flags, e)) return false;
                r.setFreezePosition(flags);
                return true;
            })
        .dataField(
            "freezeRotation", [](const RigidBody& r) { return axisFlagsValue(r.freezeRotation()); },
            [](RigidBody& r, const std::string& json, std::string& e) {
                AxisFlags flags;
                if (!readAxisFlags(json, flags, e)) return false;
                r.setFreezeRotation(flags);
                return true;
            })
        .property("velocity", [](const RigidBody& r) { return r.velocity(); },
                  [](RigidBody& r, Vec3 v) { r.setVelocity(v); })
        .property("angularVelocity", [](const RigidBody& r) { return r.angularVelocity(); },
                  [](RigidBody& r, Vec3 v) { r.setAngularVelocity(v); })
        .property("centerOfMass", [](const RigidBody& r) { return r.centerOfMass(); },
                  [](RigidBody& r, Vec3 v) { r.setCenterOfMass(v); })
        .op<&RigidBody::sleep>("sleep")
        .op<&RigidBody::wakeUp>("wakeUp");
}
REGISTER_COMPONENT(RigidBody);

void RigidBody::setMass(float kilograms) {
    mass_ = kilograms;
    settingsChanged();
}

void RigidBody::setGravity(bool on) {
    gravity_ = on;
    settingsChanged();
}

void RigidBody::setKinematic(bool on) {
    kinematic_ = on;
    settingsChanged();
}

void RigidBody::setFreezePosition(AxisFlags frozen) {
    freezePosition_ = frozen;
    settingsChanged();
}

void RigidBody::setFreezeRotation(AxisFlags frozen) {
    freezeRotation_ = frozen;
    settingsChanged();
}

void RigidBody::settingsChanged() {
    if (state_) worldState().bodyChanged(*state_);
}

RigidBody::~RigidBody() {
    // The world may not exist at this point, and then there is nothing to leave. After onDisable()
    // or onDestroy() this is a repeated removal, which removeBody() has to accept.
    if (physics_detail::WorldState* world = physics_detail::existingWorldState()) world->removeBody(*this);
}

void RigidBody::onEnable() { worldState().addBody(*this); }

void RigidBody::onDisable() { worldState().removeBody(*this); }

void RigidBody::onDestroy() { worldState().removeBody(*this); }

// The library body, up to date with this component's fields; null out of the world.
static btRigidBody* live(physics_detail::BodyState* state) {
    if (!state) return nullptr;
    // Must come before the pointer is taken, so that the caller gets the body as it stands after
    // pending changes.
    worldState().prepare(*state);
    return state->body.get();
}

Vec3 RigidBody::velocity() const {
    btRigidBody* body = live(state_);
    return body ? toVec(body->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
    btRigidBody* body = live(state_);
    if (!body) {
        velocity_ = toVec(masked(v, freezePosition_));
        return;
    }
    body->setLinearVelocity(masked(v, freezePosition_));
    // Bullet does not wake a body when its velocity is set, and a sleeping one would not move.
    body->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    btRigidBody* body = live(state_);
    return body ? toVec(body->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 radiansPerSecond) {
    btRigidBody* body = live(state_);
    if (!body) {
        angularVelocity_ = toVec(masked(radiansPerSecond, freezeRotation_));
        return;
    }
    body->setAngularVelocity(masked(radiansPerSecond, freezeRotation_));
    body->activate(true);
}

Vec3 RigidBody::velocityAt(Vec3 worldPoint) const {
    btRigidBody* body = live(state_);
    if (!body) return velocity_;
    // Bullet wants the offset from the centre of mass, in world axes, and adds spin cross offset
    // to the linear velocity. A spin of (0, 0, 2) at offset (3, 0, 0) adds (0, 6, 0).
    return toVec(body->getVelocityInLocalPoint(toBt(worldPoint) - body->getCenterOfMassPosition()));
}

Vec3 RigidBody::centerOfMass() const {
    if (!live(state_)) return centerOfMassSet_ ? centerOfMass_ : Vec3{};
    return toVec(state_->principal.getOrigin());
}

void RigidBody::setCenterOfMass(Vec3 local) {
    // The flag, not the value, marks a centre as set, so (0, 0, 0) is a valid choice.
    centerOfMassSet_ = true;
    centerOfMass_ = local;
    if (state_) physics_detail::worldState().markRebuild(*state_);
}

Vec3 RigidBody::worldCenterOfMass() const {
    btRigidBody* body = live(state_);
    return body ? toVec(body->getCenterOfMassPosition()) : object().transformPoint(centerOfMass());
}

Vec3 RigidBody::inertiaTensor() const {
    if (!live(state_)) return inertiaSet_ ? inertia_ : Vec3{};
    return toVec(state_->inertia);
}

void RigidBody::setInertiaTensor(Vec3 diagonal) {
    inertiaSet_ = true;
    inertia_ = diagonal;
    if (state_) physics_detail::worldState().markRebuild(*state_);
}

void RigidBody::resetMassDistribution() {
    // The stored vectors keep their old values, but with the flags down the getters no longer
    // return them.
    centerOfMassSet_ = inertiaSet_ = false;
    if (state_) physics_detail::worldState().markRebuild(*state_);
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    btRigidBody* body = live(state_);
    if (!body || kinematic_) return;
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: body->applyCentralForce(f); break;
        // Dividing by the inverse mass multiplies by the mass: at 2 kg the inverse is 0.5, so an
        // acceleration of 10 becomes a force of 20.
        case ForceMode::Acceleration: body->applyCentralForce(f / body->getInvMass()); break;
        case ForceMode::Impulse: body->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange:
            // Setting a velocity bypasses the linear factor that Bullet applies to forces and
            // impulses, so it is applied here by hand.
            body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
            break;
    }
    body->activate(true);
}

void RigidBody::addRelativeForce(Vec3 localForce, ForceMode mode) {
    addForce(object().transformDirection(localForce), mode);
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
    btRigidBody* body = live(state_);
    if (!body || kinematic_) return;
    const btVector3 t = toBt(torque);
    // Acceleration and velocity change turn the body whatever its inertia.
    switch (mode) {
        case ForceMode::Force: body->applyTorque(t); break;
        case ForceMode::Impulse: body->applyTorqueImpulse(t); break;
        // Bullet has no call for angular acceleration, so it is summed in the state; several calls
        // before a step add up.
        case ForceMode::Acceleration: state_->pendingAngularAcceleration += t; break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
    body->activate(true);
}

void RigidBody::addRelativeTorque(Vec3 localTorque, ForceMode mode) {
    addTorque(object().transformDirection(localTorque), mode);
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    btRigidBody* body = live(state_);
    if (!body || kinematic_) return;
    const btVector3 arm = toBt(worldPoint) - body->getCenterOfMassPosition();
    const btVector3 f = toBt(force);
    // Scales the mass-independent modes: at inverse mass 0.25, a push of 3 becomes 12. The spin it
    // causes still depends on the inertia, unlike in addTorque().
    const btScalar bodyMass = 1.0f / body->getInvMass();
    switch (mode) {
        case ForceMode::Force: body->applyForce(f, arm); break;
        case ForceMode::Acceleration: body->applyForce(f * bodyMass, arm); break;
        case ForceMode::Impulse: body->applyImpulse(f, arm); break;
        case ForceMode::VelocityChange: body->applyImpulse(f * bodyMass, arm); break;
    }
    body->activate(true);
}

void RigidBody::addExplosionForce(float force, Vec3 center, float radius, float upwardsModifier, ForceMode mode) {
    // Written as a negated comparison so that a NaN radius is refused along with negative ones.
    if (!live(state_) || kinematic_ || !(radius >= 0.0f)) return;
    // The nearest point of the body's colliders decides how hard it is hit.
    Vec3 nearest = worldCenterOfMass();
    // Starting from the centre of mass gives a body without colliders a distance too.
    float closest = distance(nearest, center);
    for (physics_detail::ColliderState* part : state_->parts) {
        const Vec3 p = worldState().boundsOf(*part).closestPoint(center);
        if (distance(p, center) < closest) {
            closest = distance(p, center);
            nearest = p;
        }
    }
    if (radius > 0.0f && closest > radius) return;
    // Linear fade: force 100, radius 10 and distance 2.5 give 75. Exactly at the radius the
    // strength is 0, yet addForce() still wakes the body. Radius 0 skips the division.
    const float strength = radius > 0.0f ? force * (1.0f - closest / radius) : force;
    // Only the direction uses the lowered centre; the fade above keeps the real one. With y up,
    // centre (0, 0, 0), modifier 2 and centre of mass (3, 2, 0), the difference is (3, 4, 0) and
    // the direction (0.6, 0.8, 0).
    Vec3 away = normalize(worldCenterOfMass() - (center - Vec3::up() * upwardsModifier));
    if (away == Vec3::zero()) away = Vec3::up();
    addForce(away * strength, mode);
}

void RigidBody::sleep() {
    btRigidBody* body = live(state_);
    if (!body || kinematic_) return;
    // Cleared first, or the body would carry on with its old motion once woken.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    // The forced form takes effect even on a body whose deactivation is disabled, where
    // setActivationState() would be ignored.
    body->forceActivationState(ISLAND_SLEEPING);
    physics_detail::forgetRest(*body);
    worldState().handSlept(*state_);
}

void RigidBody::wakeUp() {
    btRigidBody* body = live(state_);
    if (body && !kinematic_) body->activate(true);
}

bool RigidBody::sleeping() const {
    btRigidBody* body = live(state_);
    // A body that is merely about to fall asleep still counts as awake, as does a kinematic one or
    // one out of the world.
    return body && !kinematic_ && body->getActivationState() == ISLAND_SLEEPING;
}
