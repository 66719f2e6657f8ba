/*
 * Adds a draw clip, a rocket counter and a reappearing rocket model to the shared launcher. The
 * base class does the firing and calls back into launched() and Gui().
 */
#include "weapons/RocketLauncher.h"

#include "platform/base/TextFormat.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/components/Renderer.h"
#include "platform/core/Describe.h"
#include "platform/gui/ScreenText.h"

namespace {
constexpr const char* kDrawClip = "Draw";
constexpr const char* kCounterCaption = "Rockets:   ";
}  // namespace

void RocketLauncher::describe(ClassBuilder<RocketLauncher>& c) {
    c.inherit<ProjectileLauncher>()
        .field("rocketGUI", &RocketLauncher::rocketGUI)
        .field("rocket", &RocketLauncher::rocket)
        .field("soundDraw", &RocketLauncher::soundDraw)
        .field("waitTime", &RocketLauncher::waitTime)
        .op<&RocketLauncher::turnOffRender>("turnOffRender");
}
REGISTER_COMPONENT(RocketLauncher);

void RocketLauncher::onFirstTick() {
    if (AnimationPlayer* anim = animGL ? animGL->get<AnimationPlayer>() : nullptr) anim->play(kDrawClip);
    playOnOwnSource(soundDraw);
    Gui();
}

void RocketLauncher::Gui() {
    if (rocketGUI) rocketGUI->text = kCounterCaption + formatGeneral(ammoCount);
}

// Starts the hiding as a sequence, so Fire() carries on without waiting for it.
void RocketLauncher::launched(SceneObject&) { startSequence(turnOffRender()); }

Sequence RocketLauncher::turnOffRender() {
    Renderer* model = rocket ? rocket->get<Renderer>() : nullptr;
    if (model) model->setVisible(false);
    co_await wait(waitTime);
    // Looked up afresh because the object or its renderer may have gone during the wait. waitTime
    // affects only the model; the firing rate depends on reloadTime.
    if (rocket && (model = rocket->get<Renderer>())) model->setVisible(true);
}
