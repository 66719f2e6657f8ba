/*
 * Turns the head object, or its own object when none is set, to face lookAtPoint at each late
 * tick.
 */
#include "platform/components/HeadLook.h"

#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

void HeadLook::describe(ClassBuilder<HeadLook>& c) {
    c.field("lookAtPoint", &HeadLook::lookAtPoint).field("head", &HeadLook::head);
}
REGISTER_COMPONENT(HeadLook);

void HeadLook::onLateTick() {
    SceneObject& turned = head ? *head : object();
    turned.lookAt(lookAtPoint);
}
