/*
 * Eases its object's local rotation towards identity each frame.
 */
#include "weapons/StabilizeKickback.h"

#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

void StabilizeKickback::describe(ClassBuilder<StabilizeKickback>& c) {
    c.field("returnSpeed", &StabilizeKickback::returnSpeed);
}
REGISTER_COMPONENT(StabilizeKickback);

void StabilizeKickback::onFrameTick() {
    SceneObject& self = object();
    // At returnSpeed 2, a 0.02 s frame covers 4% of the remaining turn.
    self.setLocalRotation(slerp(self.localRotation(), Quat::identity(), Clock::deltaTime() * returnSpeed));
}
