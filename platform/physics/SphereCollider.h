#pragma once
// A sphere collider. Under a non-uniform scale it takes the largest scale.
//
// Scene fields:
//   radius   in the object's space
//   center   the sphere's middle in the object's space
#include "platform/physics/Collider.h"

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);

    static void describe(ClassBuilder<SphereCollider>& c);
    ColliderShape shape() const override;

private:
    float radius_ = 0.5f;
    Vec3 center_{};
};
