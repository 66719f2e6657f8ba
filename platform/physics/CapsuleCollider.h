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
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleAxis axis = CapsuleAxis::Y;
    Vec3 center{};

    static void describe(ClassBuilder<CapsuleCollider>& c);
    ColliderShape shape() const override;
};
