/*
 * Lowers the alpha of the target's renderer a little each frame.
 */
#include "enemies/FadeOutDeadBody.h"

#include "platform/components/Renderer.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

void FadeOutDeadBody::describe(ClassBuilder<FadeOutDeadBody>& c) {
    c.field("target", &FadeOutDeadBody::target).field("fadeDuration", &FadeOutDeadBody::fadeDuration);
}
REGISTER_COMPONENT(FadeOutDeadBody);

// The last step may leave alpha a little below 0; it stops there.
void FadeOutDeadBody::onFrameTick() {
    Renderer* renderer = target ? target->get<Renderer>() : nullptr;
    if (!renderer || renderer->color.a <= 0.0f) return;
    // Handled apart because the division below needs a positive duration.
    if (fadeDuration <= 0.0f) {
        renderer->color.a = 0.0f;
        return;
    }
    // With 3 s and frames of 0.02 s, alpha drops by about 0.0067 a frame; a body starting at 0.5
    // is gone in half the time.
    renderer->color.a -= Clock::deltaTime() / fadeDuration;
}
