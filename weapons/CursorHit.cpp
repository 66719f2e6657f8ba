/*
 * Copies the object's position in the late tick into whichever head-look components are set, as
 * their point to look at; a missing one is simply skipped.
 */
#include "weapons/CursorHit.h"

#include "platform/components/HeadLook.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

void CursorHit::describe(ClassBuilder<CursorHit>& c) {
    c.field("headLookVehicle", &CursorHit::headLookVehicle).field("headLookHelicopter", &CursorHit::headLookHelicopter);
}
REGISTER_COMPONENT(CursorHit);

void CursorHit::onLateTick() {
    const Vec3 point = object().position();
    if (headLookVehicle) headLookVehicle->lookAtPoint = point;
    if (headLookHelicopter) headLookHelicopter->lookAtPoint = point;
}
