#pragma once
// Which device inputs stand for each name of the input service. A device
// input is written "key:NAME" (a keyboard key by its lowercase name),
// "mouse:N", "pad:BUTTON" (a game controller button, "lefttrigger" and
// "righttrigger" count as buttons) or, for sticks, "pad:leftx", "pad:lefty",
// "pad:rightx", "pad:righty", negated by a leading '-'; a key may also be held by a stick
// direction, "pad:leftx+" or "pad:leftx-" (past half its travel).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Math.h"

struct InputFrame;

struct AxisBinding {
    // Digital inputs: +1 / -1 while down; on a delta axis, only in the frame they go down.
    std::vector<std::string> positive, negative;
    std::vector<std::string> sticks;              // analogue inputs, added
    std::string pointer;                          // "x", "y" or "wheel": a per-frame delta; "" for none
};

// What the devices report this frame, in binding terms.
struct DeviceState {
    std::set<std::string> down;          // "key:w", "mouse:0", "pad:a", "pad:righttrigger"
    std::set<std::string> pressed;       // those that went down since the last frame
    std::map<std::string, float> sticks; // "pad:leftx" -1..1 (y down positive, as the pad reports)
    Vec2 pointerDelta;                   // pixels moved, y down
    float wheel = 0.0f;                  // notches, up positive
};

// How look input turns into the per-frame "Mouse X"/"Mouse Y" deltas.
struct LookScale {
    float sensitivity = 1.0f;  // the settings slider relative to its default
    bool invertY = false;
    float frameSeconds = 1.0f / 60.0f;  // sticks turn at a rate, so the delta grows with the frame
};

struct Bindings {
    std::map<std::string, std::vector<std::string>> buttons;
    std::map<std::string, std::vector<std::string>> keys;  // key names that pad buttons also press
    std::map<std::string, AxisBinding> axes;

    // Every name of the input service, bound to keyboard, mouse and game controller.
    static Bindings defaults();

    // Adds the bound buttons, keys and axes to the frame. Keyboard keys are
    // already in it by their own names.
    void apply(const DeviceState& devices, const LookScale& look, InputFrame& frame) const;

    static constexpr float kPointerScale = 0.1f;    // "Mouse X" per pixel at the default sensitivity
    static constexpr float kWheelScale = 0.1f;      // "Mouse ScrollWheel" per notch
    static constexpr float kStickLookRate = 12.0f;  // "Mouse X" per second at full stick
    static constexpr float kStickDeadZone = 0.2f;
    static constexpr float kStickKeyTravel = 0.5f;  // a stick direction bound to a key holds it past this
};

// "key:w", "-pad:lefty": false when the text names no device input.
bool isDeviceInput(const std::string& text);
