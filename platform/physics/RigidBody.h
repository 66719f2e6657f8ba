#pragma once
// A body that the physics world moves: it gathers the colliders on its object
// and below it (down to the next body) and writes its pose back to its object
// after every step. Moving its object from code teleports it; a kinematic body
// follows its object and pushes others without being pushed.
//
// Scene fields (a write takes effect before the next step; those that decide
// how the body is built go through setters, which list it for that step):
//   mass             kilograms, shared between the colliders by volume
//   drag             slows the velocity, per second
//   angularDrag      slows the spin, per second
//   gravity          falls under the world's gravity
//   kinematic        moved only by its object, never by forces
//   freezePosition   [x, y, z]: world axes along which it does not move
//   freezeRotation   [x, y, z]: world axes about which it does not turn
// and, through the functions below: velocity, angularVelocity (radians per
// second about world axes) and centerOfMass (in the object's space).
#include "platform/core/Component.h"

namespace physics_detail {
struct BodyState;
struct WorldState;
}  // namespace physics_detail

// How a push is measured: a force (newtons, over the next step), an impulse
// (newton-seconds, at once), a velocity change (metres per second, at once,
// whatever the mass) or an acceleration (over the next step, whatever the mass).
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

struct AxisFlags {
    bool x = false, y = false, z = false;

    static constexpr AxisFlags all() { return {true, true, true}; }
    static constexpr AxisFlags none() { return {}; }
    bool any() const { return x || y || z; }
    bool operator==(const AxisFlags&) const = default;
};

class RigidBody : public Component {
public:
    // Read at each step while the body is awake.
    float drag = 0.0f;
    float angularDrag = 0.05f;

    float mass() const { return mass_; }
    void setMass(float kilograms);
    bool gravity() const { return gravity_; }
    void setGravity(bool on);
    bool kinematic() const { return kinematic_; }
    void setKinematic(bool on);
    AxisFlags freezePosition() const { return freezePosition_; }
    void setFreezePosition(AxisFlags frozen);
    AxisFlags freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(AxisFlags frozen);

    ~RigidBody() override;
    static void describe(ClassBuilder<RigidBody>& c);

    Vec3 velocity() const;
    // Wakes the body; frozen axes keep their zero.
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 radiansPerSecond);
    Vec3 velocityAt(Vec3 worldPoint) const;

    // The centre of mass in the object's space: computed from the colliders
    // until code sets one.
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    Vec3 worldCenterOfMass() const;
    // The diagonal of the inertia tensor about the centre of mass, along the
    // body's principal axes: computed from the colliders until code sets one.
    Vec3 inertiaTensor() const;
    void setInertiaTensor(Vec3 diagonal);
    // Back to the values computed from the colliders.
    void resetMassDistribution();

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `center`, fading to nothing at `radius` from
    // the nearest point of its colliders (a radius of 0 reaches everywhere).
    // The push comes from `upwardsModifier` below the centre, which lifts
    // what it throws.
    void addExplosionForce(float force, Vec3 center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // A sleeping body is not simulated until something touches or pushes it.
    void sleep();
    void wakeUp();
    bool sleeping() const;

    bool inWorld() const { return state_ != nullptr; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend struct physics_detail::WorldState;
    void settingsChanged();

    physics_detail::BodyState* state_ = nullptr;
    float mass_ = 1.0f;
    bool gravity_ = true;
    bool kinematic_ = false;
    AxisFlags freezePosition_;
    AxisFlags freezeRotation_;
    // Kept while the body is out of the world and applied when it joins.
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
    bool centerOfMassSet_ = false;
    Vec3 centerOfMass_{};
    bool inertiaSet_ = false;
    Vec3 inertia_{};
};
