#pragma once
// A capsule collider: a cylinder with round caps along one of the object's axes.
//
// Scene fields:
//   radius   of the caps and the cylinder
//   height   cap to cap, along the axis; shorter than two radii gives a sphere
//   axis     0 x, 1 y, 2 z (also "x", "y", "z")
//   center   the capsule's middle in the object's space
#include "platform/physics/Collider.h"

enum class CapsuleAxis { X, Y, Z };

class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    CapsuleAxis axis() const { return axis_; }
    void setAxis(CapsuleAxis axis);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);

    static void describe(ClassBuilder<CapsuleCollider>& c);
    ColliderShape shape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleAxis axis_ = CapsuleAxis::Y;
    Vec3 center_{};
};
