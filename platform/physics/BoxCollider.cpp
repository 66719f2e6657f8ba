/*
 * Publishes a box's size and center as properties and hands them to physics as a shape
 * description; property writes go through the setters, so they too end in fieldsChanged().
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Describe.h"

void BoxCollider::describe(ClassBuilder<BoxCollider>& c) {
    c.inherit<Collider>()
        .property("size", [](const BoxCollider& b) { return b.size(); }, [](BoxCollider& b, Vec3 v) { b.setSize(v); })
        .property("center", [](const BoxCollider& b) { return b.center(); }, [](BoxCollider& b, Vec3 v) { b.setCenter(v); });
}

void BoxCollider::setSize(Vec3 size) {
    size_ = size;
    fieldsChanged();
}

void BoxCollider::setCenter(Vec3 center) {
    center_ = center;
    fieldsChanged();
}
REGISTER_COMPONENT(BoxCollider);

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    // Passed on without the object's scale.
    s.size = size_;
    s.center = center_;
    return s;
}
