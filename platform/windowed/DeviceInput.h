#pragma once
// The input source of the windowed face: keyboard, mouse, game controllers
// and touch screens, read from the window's events. Window-level events
// (close, focus, resize, the F3 and full-screen keys) are handed back to the
// face. Mouse clicks and finger taps also reach the GUI's buttons.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/windowed/Bindings.h"
#include "platform/windowed/TouchControls.h"

struct WindowEvents {
    bool quit = false;
    bool focusLost = false;
    bool focusGained = false;
    bool resized = false;
    bool toggleFullscreen = false;  // F11 or Alt+Enter
    bool toggleOverlay = false;     // F3: the frame-time overlay
    bool shot = false;              // F12: a shot for --shots
    // Menu navigation: arrows, the pad's d-pad or left stick (-1 back, +1 on),
    // Enter or the pad's A, Escape or the pad's B.
    int navigate = 0;
    bool activate = false;
    bool back = false;
    std::vector<std::string> pressed;  // "key:NAME", "pad:NAME" as they went down, for rebinding
};

class DeviceInput : public InputSource {
public:
    DeviceInput(Bindings bindings, bool invertY);
    ~DeviceInput() override;

    // Reads every pending event. Pointer positions are turned from window
    // pixels into GUI pixels of a screen of `screen` size.
    WindowEvents pumpEvents(Vec2 window, Vec2 screen);
    InputFrame sample() override;

    // Lets go of every key, button and finger (the window lost focus).
    void releaseAll();
    // Whether clicks and taps reach the GUI's buttons (not while a scenario plays).
    void setFeedsGui(bool feeds) { feedsGui_ = feeds; }
    // The pointer is free (a screen with buttons): clicks go to the GUI, not to the game.
    void setPointerFree(bool free) { pointerFree_ = free; }
    // The mouse's left button acts as a finger (--touch on a desktop).
    void setMouseAsTouch(bool on) { mouseAsTouch_ = on; touchSeen_ = touchSeen_ || on; }
    void setBindings(Bindings bindings, bool invertY) { bindings_ = std::move(bindings); invertY_ = invertY; }
    // Look sensitivity while zoomed, relative to the look slider's.
    void setScopeSensitivity(float scale, bool zoomed) { scopeScale_ = scale; zoomed_ = zoomed; }
    // The on-screen controls show once a finger has touched the screen, while a level is played.
    bool touchControlsShown() const;
    void setPlaying(bool playing) { playing_ = playing; }
    const TouchControls& touchControls() const { return touch_; }
    TouchControls& touchControls() { return touch_; }
    // Where the left button or the mouse's finger last went down, in GUI pixels.
    Vec2 lastPressAt() const { return mouseDownAt_; }

    // The look axes follow the stored "SliderSensitivity" relative to its default.
    static float sensitivityScale();
    static constexpr float kDefaultSensitivity = 0.1f;
    // A press and release closer than this (GUI pixels) is a click.
    static constexpr float kClickSlop = 12.0f;

private:
    struct Devices;
    void press(const std::string& input);
    void release(const std::string& input);
    void handleFinger(int type, std::int64_t finger, Vec2 at);
    void pointerClick(Vec2 from, Vec2 to);
    DeviceState devicesNow();

    Bindings bindings_;
    bool invertY_;
    std::unique_ptr<Devices> devices_;
    std::set<std::string> held_;     // "key:w", "mouse:0"
    std::set<std::string> pressed_;  // went down since the last sample
    std::set<std::string> keyNamesPressed_;
    Vec2 pointer_;
    Vec2 pointerDelta_;
    float wheel_ = 0.0f;
    Vec2 mouseDownAt_;
    bool touchSeen_ = false;
    bool feedsGui_ = true;
    bool pointerFree_ = true;
    bool mouseAsTouch_ = false;
    bool playing_ = false;
    bool zoomed_ = false;
    float scopeScale_ = 1.0f;
    float stickNavigation_ = 0.0f;
    std::map<std::int64_t, Vec2> fingerDownAt_;
    TouchControls touch_;
    Vec2 screen_{1280.0f, 720.0f};
    std::uint64_t lastSampleTicks_ = 0;
};
