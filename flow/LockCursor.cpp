/*
 * Ties the game's time scale to the cursor lock. The button in onGui locks the cursor and starts
 * time, while onFrameTick compares the present lock with wasLocked, so that a change is logged
 * once and an unlock stops time. As it compares states, an unlock that did not come from the
 * escape key stops the game too.
 */
#include "flow/LockCursor.h"

#include "flow/InputActions.h"
#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/base/Log.h"

namespace {
constexpr float kStopped = 0.0f;
constexpr float kRunning = 1.0f;
constexpr const char* kButtonText = "Lock Cursor";
constexpr float kButtonFromRight = 120.0f;
constexpr float kButtonTop = 20.0f;
constexpr float kButtonWidth = 100.0f;
constexpr float kButtonHeight = 30.0f;
}  // namespace

void LockCursor::describe(ClassBuilder<LockCursor>& c) { c.field("wasLocked", &LockCursor::wasLocked); }
REGISTER_COMPONENT(LockCursor);

void LockCursor::onFirstTick() {
    Clock::setTimeScale(kStopped);
    App::setCursorLocked(false);
}

void LockCursor::onFrameTick() {
    if (Input::plain().keyPressed(Key::Escape)) App::setCursorLocked(false);
    if (!App::cursorLocked() && wasLocked) {
        wasLocked = false;
        Log::instance().write("Unlocking cursor");
        Clock::setTimeScale(kStopped);
    } else if (App::cursorLocked() && !wasLocked) {
        wasLocked = true;
        Log::instance().write("Locking cursor");
    }
}

void LockCursor::onGui() {
    if (App::cursorLocked()) return;
    // On a screen 1920 pixels wide the button runs from 1800 to 1900, leaving 20 pixels free at
    // the right.
    const Rect button{float(App::screenWidth()) - kButtonFromRight, kButtonTop, kButtonWidth, kButtonHeight};
    if (gui::button(button, kButtonText)) {
        App::setCursorLocked(true);
        // Time has to start here, because the locking branch of onFrameTick only records and logs
        // the change.
        Clock::setTimeScale(kRunning);
    }
}
