#pragma once
// The base of the collider components. A collider belongs to the nearest
// enabled RigidBody on its object or above it and moves with that body; with
// none it is static and follows its object when code moves it. Fields are
// written through setters, which list the collider for the next physics step:
// a write takes effect there (for queries, see Physics.h).
//
// Scene fields of every collider:
//   trigger   reports overlaps (enter, stay, exit) instead of colliding
#include "platform/core/Component.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/ColliderShape.h"

class RigidBody;

namespace physics_detail {
struct ColliderState;
struct WorldState;
}  // namespace physics_detail

class Collider : public Component {
public:
    bool trigger() const { return trigger_; }
    void setTrigger(bool on);

    ~Collider() override;
    static void describe(ClassBuilder<Collider>& c);

    // The body this collider moves with, or null when it is static.
    RigidBody* attachedBody() const;
    // The object that queries and reports name: the body's object, else this collider's own.
    SceneObject& hitObject() const;
    // Empty (a point at the object) while the collider is not in the world.
    Bounds bounds() const;
    Vec3 closestPointOnBounds(Vec3 point) const;
    // Contacts between the two stop (or start again); neither reports the other.
    void ignoreContactsWith(Collider& other, bool ignore = true);

    // The geometry, unscaled, in this collider's object space.
    virtual ColliderShape shape() const = 0;
    bool inWorld() const { return state_ != nullptr; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Character movers keep to themselves: never part of a body, moved only by their own calls.
    virtual bool movesItself() const { return false; }

protected:
    // Each setter of a field the shape is made from calls this, so that the
    // physics world looks at this collider again, and at no other.
    void fieldsChanged();

private:
    friend struct physics_detail::WorldState;
    physics_detail::ColliderState* state_ = nullptr;
    bool trigger_ = false;
};
