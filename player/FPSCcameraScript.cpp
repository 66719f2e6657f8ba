/*
 * Casts a ray from the camera each frame and keeps the result in showGui, which decides both
 * whether a use is sent and whether onGui draws the prompt.
 */
#include "player/FPSCcameraScript.h"

#include "flow/GameNames.h"
#include "flow/InputActions.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/PromptRect.h"

namespace {
constexpr const char* kUsePrompt = "Press key >>E<< to Use";
}  // namespace

void FPSCcameraScript::describe(ClassBuilder<FPSCcameraScript>& c) {
    c.field("maxRayDistance", &FPSCcameraScript::maxRayDistance)
        .field("layerMask", &FPSCcameraScript::layerMask)
        .field("mySkin", &FPSCcameraScript::mySkin)
        .field("showGui", &FPSCcameraScript::showGui);
}
REGISTER_COMPONENT(FPSCcameraScript);

void FPSCcameraScript::onFrameTick() {
    RayHit hit;
    // Overwritten every tick, so a value from the scene lasts only until the first one.
    showGui = Physics::raycast(object().position(), object().forward(), hit, maxRayDistance, layerMask);
    // The touch-aware face: the on-screen Use button opens doors and vehicles as the key does.
    if (showGui && Input::touch().pressed(Button::Use))
        broadcastMessage(hit.collider->object(), Message::Action, MessageArg::none(), Receiver::Required);
}

void FPSCcameraScript::onGui() {
    gui::setSkin(mySkin.get());
    if (!showGui) return;
    gui::label(playerPromptRect(), kUsePrompt);
}
