/*
 * Publishes a capsule's dimensions, axis and center as properties and hands them to physics as a
 * shape description. Property writes go through the setters, so they too end in fieldsChanged(),
 * which comes after the new value is stored.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Describe.h"

void CapsuleCollider::describe(ClassBuilder<CapsuleCollider>& c) {
    c.inherit<Collider>()
        .property("radius", [](const CapsuleCollider& k) { return k.radius(); }, [](CapsuleCollider& k, float r) { k.setRadius(r); })
        .property("height", [](const CapsuleCollider& k) { return k.height(); }, [](CapsuleCollider& k, float h) { k.setHeight(h); })
        .property("axis", [](const CapsuleCollider& k) { return k.axis(); }, [](CapsuleCollider& k, CapsuleAxis a) { k.setAxis(a); },
                  {"x", "y", "z"})
        .property("center", [](const CapsuleCollider& k) { return k.center(); }, [](CapsuleCollider& k, Vec3 v) { k.setCenter(v); });
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    fieldsChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    fieldsChanged();
}

void CapsuleCollider::setAxis(CapsuleAxis axis) {
    axis_ = axis;
    fieldsChanged();
}

void CapsuleCollider::setCenter(Vec3 center) {
    center_ = center;
    fieldsChanged();
}
REGISTER_COMPONENT(CapsuleCollider);

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.radius = radius_;
    // The full height, caps included, and not limited here against the radius.
    s.height = height_;
    // The shape takes the axis as a number, so the order of CapsuleAxis matters: X is 0, Y is 1, Z
    // is 2.
    s.axis = int(axis_);
    s.center = center_;
    return s;
}
