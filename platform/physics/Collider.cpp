/*
 * Collider components pass their life-cycle events and field changes on to the shared world state,
 * which gives each collider in the world a ColliderState. While that pointer is null, setters
 * change only the field, attachedBody() returns null and bounds() is a point at the object.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Describe.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/detail/PhysicsState.h"

using physics_detail::worldState;

Collider::~Collider() {
    // The lookup may return null, and then there is no world left to leave.
    if (physics_detail::WorldState* world = physics_detail::existingWorldState()) {
        world->removeCollider(*this);
        world->forget(*this);
    }
}

void Collider::describe(ClassBuilder<Collider>& c) {
    c.property("trigger", [](const Collider& o) { return o.trigger(); }, [](Collider& o, bool on) { o.setTrigger(on); });
}

void Collider::setTrigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    fieldsChanged();
}

void Collider::fieldsChanged() {
    if (state_) worldState().colliderChanged(*state_);
}

void Collider::onEnable() { worldState().addCollider(*this); }

void Collider::onDisable() { worldState().removeCollider(*this); }

void Collider::onDestroy() { worldState().removeCollider(*this); }

RigidBody* Collider::attachedBody() const { return state_ && state_->body ? state_->body->component : nullptr; }

SceneObject& Collider::hitObject() const {
    RigidBody* body = attachedBody();
    return body ? body->object() : object();
}

Bounds Collider::bounds() const {
    if (!state_) return {object().position(), object().position()};
    // Refreshing comes before boundsOf(), so a move made since the last step is counted. It needs
    // a mutable collider, hence the cast.
    worldState().refreshOne(const_cast<Collider&>(*this));
    return worldState().boundsOf(*state_);
}

Vec3 Collider::closestPointOnBounds(Vec3 point) const { return bounds().closestPoint(point); }

void Collider::ignoreContactsWith(Collider& other, bool ignore) { worldState().ignore(*this, other, ignore); }
