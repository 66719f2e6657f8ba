/*
 * Schedules DestroyNow by name at creation, which is why describe has to register it as an op
 * under the same SelfCall name.
 */
#include "effects/TimedObjectDestructor.h"

#include "flow/GameNames.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

void TimedObjectDestructor::describe(ClassBuilder<TimedObjectDestructor>& c) {
    c.field("timeOut", &TimedObjectDestructor::timeOut)
        .field("detachChildren", &TimedObjectDestructor::detachChildren)
        .op<&TimedObjectDestructor::DestroyNow>(SelfCall::DestroyNow);
}
REGISTER_COMPONENT(TimedObjectDestructor);

void TimedObjectDestructor::onCreate() { invoke(SelfCall::DestroyNow, timeOut); }

void TimedObjectDestructor::DestroyNow() {
    // Has to run before the destroy, so that the children no longer belong to the object when it
    // goes.
    if (detachChildren) object().detachChildren();
    World::get().destroy(&object());
}
