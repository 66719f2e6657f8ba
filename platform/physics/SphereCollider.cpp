#include "platform/physics/SphereCollider.h"

#include "platform/core/Describe.h"

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
    c.inherit<Collider>().field("radius", &SphereCollider::radius).field("center", &SphereCollider::center);
}
REGISTER_COMPONENT(SphereCollider);

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}
