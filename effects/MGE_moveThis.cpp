/*
 * Scales a velocity built from the three speed fields by the frame time, so the distance covered
 * in a second does not depend on the frame rate.
 */
#include "effects/MGE_moveThis.h"

#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

void MGE_moveThis::describe(ClassBuilder<MGE_moveThis>& c) {
    c.field("translationSpeedX", &MGE_moveThis::translationSpeedX)
        .field("translationSpeedY", &MGE_moveThis::translationSpeedY)
        .field("translationSpeedZ", &MGE_moveThis::translationSpeedZ)
        .field("local", &MGE_moveThis::local);
}
REGISTER_COMPONENT(MGE_moveThis);

void MGE_moveThis::onFrameTick() {
    const Vec3 velocity{translationSpeedX, translationSpeedY, translationSpeedZ};
    // With the default speeds, a 0.02 s frame moves the object 0.02 m along its own y axis.
    object().translate(velocity * Clock::deltaTime(), local ? Space::Self : Space::World);
}
