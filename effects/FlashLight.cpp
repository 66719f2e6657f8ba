/*
 * Flips the linked light on a key press, while LightOff, also registered as an operation, forces
 * it dark.
 */
#include "effects/FlashLight.h"

#include "flow/InputActions.h"
#include "platform/components/Light.h"
#include "platform/core/Describe.h"
#include "platform/input/Input.h"

void FlashLight::describe(ClassBuilder<FlashLight>& c) {
    c.field("linkedLight", &FlashLight::linkedLight).op<&FlashLight::LightOff>("LightOff");
}
REGISTER_COMPONENT(FlashLight);

void FlashLight::onFrameTick() {
    if (!linkedLight) return;
    // Reads the light's own state, so the first press after LightOff turns it on.
    if (Input::plain().keyPressed(Key::F)) linkedLight->setEnabled(!linkedLight->enabled());
}

void FlashLight::LightOff() {
    if (linkedLight) linkedLight->setEnabled(false);
}
