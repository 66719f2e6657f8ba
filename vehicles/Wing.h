#pragma once
// A wing on the car: lift along its own up axis, growing with the square of
// the body's speed. A negative coefficient presses the car down.
//
// Scene fields:
//   body              the car body (found at the first tick)
//   liftCoefficient   newtons per (metre per second) squared
#include "platform/core/Component.h"

class RigidBody;

class Wing : public Component {
public:
    Ref<RigidBody> body;
    float liftCoefficient = 0.0f;

    static void describe(ClassBuilder<Wing>& c);

    void onFirstTick() override;
    void onFrameTick() override;
    Vec3 liftForce() const;
};
