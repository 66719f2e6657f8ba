#pragma once
// Spins a rotor model by a fixed angle every frame about its own x axis
// (per frame, not per second).
//
// Scene fields:
//   rotationSpeed   degrees per frame
#include "platform/core/Component.h"

class HeliSmallPropellorRotation : public Component {
public:
    float rotationSpeed = 0.0f;

    static void describe(ClassBuilder<HeliSmallPropellorRotation>& c);

    void onFrameTick() override;
};
