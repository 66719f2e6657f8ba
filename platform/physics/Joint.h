#pragma once
// Holds the body on its object to `connectedBody` (or to the world when that
// is unset) at a shared point, so that a ragdoll falls as connected parts.
// The pose the two bodies have when the joint first links them is its rest
// pose; limits are measured from there. The two linked bodies do not collide
// with each other. A joint whose bodies are missing or out of the world waits
// and links them once both are there.
//
// Scene fields (of every joint):
//   connectedBody  the other body; unset: the joint holds to the world
//   anchor         the shared point, in this object's space
//   axis           the joint's main axis, in this object's space (the hinge
//                  axis, or the twist axis of a cone-twist joint)
#include "platform/core/Component.h"

class RigidBody;

namespace physics_detail {
struct JointState;
struct WorldState;
}  // namespace physics_detail

enum class JointKind { Hinge, ConeTwist };

class Joint : public Component {
public:
    Ref<RigidBody> connectedBody;
    Vec3 anchor{};
    Vec3 axis{1.0f, 0.0f, 0.0f};

    ~Joint() override;
    static void describe(ClassBuilder<Joint>& c);

    virtual JointKind kind() const = 0;
    // The two bodies are linked in the physics world now.
    bool linked() const;
    // The angle in degrees about the axis from the rest pose (hinge), or the
    // swing of the twist axis away from its rest direction (cone twist).
    virtual float currentAngle() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend struct physics_detail::WorldState;
    physics_detail::JointState* state_ = nullptr;
};
