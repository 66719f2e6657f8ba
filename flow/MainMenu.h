#pragma once
// An immediate-mode main menu: a picture with three text-less buttons (play
// the scene "Game", show the controls, quit) and a controls screen with a
// button back.
//
// Scene fields:
//   mySkin          its custom styles "MainMenu" and "Controls" draw the two pictures
//   mainMenuScreen  the main screen is up (true at creation)
//   controlsScreen  the controls screen is up
#include "platform/core/Component.h"
#include "platform/gui/GuiSkin.h"

class MainMenu : public Component {
public:
    SkinRef mySkin;
    bool mainMenuScreen = true;
    bool controlsScreen = false;

    static void describe(ClassBuilder<MainMenu>& c);

    void onGui() override;

private:
    void drawMainScreen();
    void drawControlsScreen();
};
