/*
 * Turns the difference in compression of two wheels into opposite force inputs on each physics
 * tick: 0.5 against 0.3 at 10000 gives 2000 and -2000. With either wheel unset, neither input is
 * written.
 */
#include "vehicles/AntiRollBar.h"

#include "platform/core/Describe.h"
#include "vehicles/Wheel.h"

void AntiRollBar::describe(ClassBuilder<AntiRollBar>& c) {
    c.field("wheel1", &AntiRollBar::wheel1).field("wheel2", &AntiRollBar::wheel2).field("coefficient", &AntiRollBar::coefficient);
}
REGISTER_COMPONENT(AntiRollBar);

void AntiRollBar::onPhysicsTick() {
    if (!wheel1 || !wheel2) return;
    const float force = (wheel1->compression - wheel2->compression) * coefficient;
    wheel1->suspensionForceInput = force;
    wheel2->suspensionForceInput = -force;
}
