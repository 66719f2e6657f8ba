/*
 * Draws a two-screen menu anew on each GUI pass; mainMenuScreen and controlsScreen choose the
 * screen, and the buttons flip both flags together. onGui sets the skin and the reference canvas
 * first, because the draw methods look up their picture styles in the current skin and use fixed
 * 1920 x 1080 coordinates.
 */
#include "flow/MainMenu.h"

#include "flow/GameNames.h"
#include "platform/core/App.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"

namespace {
// Laid out for a 1920 x 1080 screen.
constexpr Rect kFullScreen{0, 0, 1920, 1080};
constexpr Rect kPlayButton{170, 270, 330, 80};
constexpr Rect kControlsButton{170, 445, 330, 80};
constexpr Rect kQuitButton{170, 620, 330, 80};
constexpr Rect kBackButton{1600, 970, 330, 80};
constexpr const char* kMainMenuStyle = "MainMenu";
constexpr const char* kControlsStyle = "Controls";
}  // namespace

void MainMenu::describe(ClassBuilder<MainMenu>& c) {
    c.field("mySkin", &MainMenu::mySkin)
        .field("mainMenuScreen", &MainMenu::mainMenuScreen)
        .field("controlsScreen", &MainMenu::controlsScreen);
}
REGISTER_COMPONENT(MainMenu);

void MainMenu::onGui() {
    gui::setSkin(mySkin.get());
    gui::useReferenceCanvas();
    if (mainMenuScreen) drawMainScreen();
    // Tested after the main screen is drawn, so a press of the controls button brings up the
    // controls in the same pass. The way back shows the main screen from the next pass on.
    if (controlsScreen) drawControlsScreen();
}

void MainMenu::drawMainScreen() {
    // Drawn before the buttons, which have no text of their own and lie over the picture.
    gui::box(kFullScreen, "", gui::skin()->style(kMainMenuStyle));
    if (gui::button(kPlayButton)) World::get().loadScene(SceneName::Game);
    if (gui::button(kControlsButton)) {
        mainMenuScreen = false;
        controlsScreen = true;
    }
    if (gui::button(kQuitButton)) App::quit();
}

void MainMenu::drawControlsScreen() {
    gui::box(kFullScreen, "", gui::skin()->style(kControlsStyle));
    if (gui::button(kBackButton)) {
        mainMenuScreen = true;
        controlsScreen = false;
    }
}
