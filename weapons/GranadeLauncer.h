#pragma once
// The stand-alone grenade launcher.
//
// Scene fields (beside those of ProjectileLauncher.h):
//   grenadeGUI  screen text showing "Grenade:  " and the count
#include "weapons/ProjectileLauncher.h"

class ScreenText;

class GranadeLauncer : public ProjectileLauncher {
public:
    Ref<ScreenText> grenadeGUI;

    static void describe(ClassBuilder<GranadeLauncer>& c);

    void onCreate() override;
    void Gui() override;

protected:
    const char* fireClip() const override { return "FireGL"; }
};
