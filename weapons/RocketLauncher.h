#pragma once
// The stand-alone rocket launcher. Its visible rocket hides for waitTime
// seconds after each shot.
//
// Scene fields (beside those of ProjectileLauncher.h):
//   rocketGUI  screen text showing "Rockets:   " and the count
//   rocket     the rocket model on the launcher
//   soundDraw  played at the first tick with the "Draw" clip
//   waitTime   seconds the visible rocket stays hidden
#include "platform/core/Assets.h"
#include "weapons/ProjectileLauncher.h"

class ScreenText;

class RocketLauncher : public ProjectileLauncher {
public:
    Ref<ScreenText> rocketGUI;
    Ref<SceneObject> rocket;
    ClipRef soundDraw;
    float waitTime = 3.0f;

    static void describe(ClassBuilder<RocketLauncher>& c);

    void onFirstTick() override;
    void Gui() override;
    Sequence turnOffRender();

protected:
    const char* fireClip() const override { return "FireRL"; }
    void launched(SceneObject&) override;
};
