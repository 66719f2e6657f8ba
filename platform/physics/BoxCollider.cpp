#include "platform/physics/BoxCollider.h"

#include "platform/core/Describe.h"

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
    c.inherit<Collider>().field("size", &BoxCollider::size).field("center", &BoxCollider::center);
}
REGISTER_COMPONENT(BoxCollider);

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    s.size = size;
    s.center = center;
    return s;
}
