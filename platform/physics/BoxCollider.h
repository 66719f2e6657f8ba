#pragma once
// A box collider.
//
// Scene fields:
//   size     edge lengths in the object's space
//   center   the box's middle in the object's space
#include "platform/physics/Collider.h"

class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);

    static void describe(ClassBuilder<BoxCollider>& c);
    ColliderShape shape() const override;

private:
    Vec3 size_{1, 1, 1};
    Vec3 center_{};
};
