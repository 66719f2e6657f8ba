/*
 * Moves the object each frame towards its rest position plus an offset from the current mouse
 * movement.
 */
#include "weapons/Delayeffect.h"

#include "flow/InputActions.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"

void Delayeffect::describe(ClassBuilder<Delayeffect>& c) {
    c.field("amount", &Delayeffect::amount)
        .field("maxAmount", &Delayeffect::maxAmount)
        .field("smooth", &Delayeffect::smooth)
        .field("def", &Delayeffect::def);
}
REGISTER_COMPONENT(Delayeffect);

void Delayeffect::onFirstTick() { def = object().localPosition(); }

void Delayeffect::onFrameTick() {
    // The offset runs against the mouse: a movement of 5 with amount 0.02 gives -0.1, held at
    // -0.03.
    const float x = clampf(-Input::plain().axis(Axis::MouseX) * amount, -maxAmount, maxAmount);
    const float y = clampf(-Input::plain().axis(Axis::MouseY) * amount, -maxAmount, maxAmount);
    const Vec3 target{def.x + x, def.y + y, def.z};
    // At smooth 3, a 0.02 s frame covers 6% of the remaining gap.
    object().setLocalPosition(lerp(object().localPosition(), target, Clock::deltaTime() * smooth));
}
