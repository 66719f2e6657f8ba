/*
 * Turns its object about the object's own y axis by rotationSpeed every frame, so the frame rate
 * sets the pace.
 */
#include "vehicles/HeliLargePropellorRotation.h"

#include "platform/core/Describe.h"

void HeliLargePropellorRotation::describe(ClassBuilder<HeliLargePropellorRotation>& c) {
    c.field("rotationSpeed", &HeliLargePropellorRotation::rotationSpeed);
}
REGISTER_COMPONENT(HeliLargePropellorRotation);

void HeliLargePropellorRotation::onFrameTick() { object().rotate({0.0f, rotationSpeed, 0.0f}, Space::Self); }
