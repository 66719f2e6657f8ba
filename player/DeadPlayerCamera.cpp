/*
 * Enables the overlay anew each frame, so one switched off elsewhere comes back; without damage or
 * its ScreenTexture, nothing happens.
 */
#include "player/DeadPlayerCamera.h"

#include "platform/core/Describe.h"
#include "platform/gui/ScreenTexture.h"

void DeadPlayerCamera::describe(ClassBuilder<DeadPlayerCamera>& c) { c.field("damage", &DeadPlayerCamera::damage); }
REGISTER_COMPONENT(DeadPlayerCamera);

void DeadPlayerCamera::onFrameTick() {
    if (ScreenTexture* overlay = damage ? damage->get<ScreenTexture>() : nullptr) overlay->setEnabled(true);
}
