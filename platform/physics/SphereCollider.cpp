/*
 * Holds a sphere's radius and centre, hands them out as a ColliderShape, and calls fieldsChanged()
 * after either is set.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Describe.h"

void SphereCollider::describe(ClassBuilder<SphereCollider>& c) {
    c.inherit<Collider>()
        .property("radius", [](const SphereCollider& s) { return s.radius(); }, [](SphereCollider& s, float r) { s.setRadius(r); })
        .property("center", [](const SphereCollider& s) { return s.center(); }, [](SphereCollider& s, Vec3 v) { s.setCenter(v); });
}

void SphereCollider::setRadius(float radius) {
    // Stored before fieldsChanged(), so that a call to shape() from there already sees the new
    // radius.
    radius_ = radius;
    fieldsChanged();
}

void SphereCollider::setCenter(Vec3 center) {
    center_ = center;
    fieldsChanged();
}
REGISTER_COMPONENT(SphereCollider);

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius_;
    s.center = center_;
    return s;
}
