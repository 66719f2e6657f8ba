#pragma once
// The menu's Settings button: opens the settings screen of the front end
// (sliders, invert-Y, quality, full screen, field of view, controls).
#include "platform/core/Component.h"

class SettingsMenu : public Component {
public:
    static void describe(ClassBuilder<SettingsMenu>& c);
    void OpenSettings();
};
