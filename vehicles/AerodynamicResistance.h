#pragma once
// Air drag on the car body, growing with the square of the speed along each
// of the body's axes. It acts once per rendered frame.
//
// Scene fields:
//   coefficients   drag per body axis (x sideways, y up, z forward)
#include "platform/core/Component.h"

class RigidBody;

class AerodynamicResistance : public Component {
public:
    Vec3 coefficients{3.0f, 4.0f, 0.5f};

    static void describe(ClassBuilder<AerodynamicResistance>& c);

    void onFirstTick() override;
    void onFrameTick() override;

    // The drag force in body axes for a velocity in body axes.
    Vec3 dragForce(Vec3 localVelocity) const;

private:
    Ref<RigidBody> body_;
};
