#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Describe.h"

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    c.inherit<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("axis", &CapsuleCollider::axis, {"x", "y", "z"})
        .field("center", &CapsuleCollider::center);
}
REGISTER_COMPONENT(CapsuleCollider);

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.radius = radius;
    s.height = height;
    s.axis = int(axis);
    s.center = center;
    return s;
}
