/*
 * Draws the image during the GUI pass, placed anew from the current screen size on each call.
 */
#include "weapons/CrosshairSimple.h"

#include "flow/InputActions.h"
#include "platform/core/App.h"
#include "platform/core/Describe.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"

void CrosshairSimple::describe(ClassBuilder<CrosshairSimple>& c) {
    c.field("crosshair", &CrosshairSimple::crosshair);
}
REGISTER_COMPONENT(CrosshairSimple);

void CrosshairSimple::onGui() {
    if (!crosshair || Input::plain().held(Button::Fire2)) return;
    // Integer division drops an odd pixel: a 65 pixel wide image is drawn 32 wide, with its left
    // edge at 944 on a 1920 screen.
    const float w = float(crosshair->width / 2);
    const float h = float(crosshair->height / 2);
    const float screenW = float(App::screenWidth());
    const float screenH = float(App::screenHeight());
    gui::texture({(screenW - w) / 2.0f, (screenH - h) / 2.0f, w, h}, crosshair);
}
