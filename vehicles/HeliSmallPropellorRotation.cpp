/*
 * Applies rotationSpeed unscaled by frame time, so doubling the frame rate doubles how fast the
 * model turns about local x.
 */
#include "vehicles/HeliSmallPropellorRotation.h"

#include "platform/core/Describe.h"

void HeliSmallPropellorRotation::describe(ClassBuilder<HeliSmallPropellorRotation>& c) {
    c.field("rotationSpeed", &HeliSmallPropellorRotation::rotationSpeed);
}
REGISTER_COMPONENT(HeliSmallPropellorRotation);

void HeliSmallPropellorRotation::onFrameTick() { object().rotate({rotationSpeed, 0.0f, 0.0f}, Space::Self); }
