/*
 * Translates the raw state of keys, mouse and pad into the named buttons, keys and axes of an
 * input frame, using tables that list the inputs for each name. Bindings::apply walks the three
 * tables, and axisValue merges the sources of one axis. An axis without a pointer is a held
 * position kept within -1 to 1, while one with a pointer is a change for this frame and has no
 * limit. The default tables are built at the end.
 */
#include "platform/windowed/Bindings.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/input/InputNames.h"

namespace {

constexpr std::string_view kLookY = InputNames::MouseY;
constexpr const char* kPointerX = "x";
constexpr const char* kPointerY = "y";
constexpr const char* kPointerWheel = "wheel";

bool anyIn(const std::set<std::string>& states, const std::vector<std::string>& inputs) {
    return std::any_of(inputs.begin(), inputs.end(), [&](const std::string& in) { return states.count(in) > 0; });
}

// "pad:leftx+" and "pad:leftx-": a stick pushed past half its travel that way, held like a key.
bool stickDirectionDown(const DeviceState& devices, const std::string& input) {
    // Names without a sign at the end are not stick directions. For the others the sign is cut off
    // for the lookup, so "pad:leftx+" reads "pad:leftx".
    if (input.size() < 2 || (input.back() != '+' && input.back() != '-')) return false;
    auto it = devices.sticks.find(input.substr(0, input.size() - 1));
    if (it == devices.sticks.end()) return false;
    return input.back() == '+' ? it->second > Bindings::kStickKeyTravel : it->second < -Bindings::kStickKeyTravel;
}

bool anyDown(const DeviceState& devices, const std::vector<std::string>& inputs) {
    return anyIn(devices.down, inputs) ||
           std::any_of(inputs.begin(), inputs.end(), [&](const std::string& in) { return stickDirectionDown(devices, in); });
}

// A stick inside its dead zone reads 0; outside it the rest of its travel maps onto 0..1.
float stickValue(const DeviceState& devices, const std::string& input) {
    // A leading minus flips the stick: "-pad:lefty" looks up "pad:lefty" and returns the opposite
    // value.
    const bool negated = !input.empty() && input[0] == '-';
    auto it = devices.sticks.find(negated ? input.substr(1) : input);
    if (it == devices.sticks.end()) return 0.0f;
    const float raw = clampf(it->second, -1.0f, 1.0f);
    const float magnitude = std::fabs(raw);
    if (magnitude <= Bindings::kStickDeadZone) return 0.0f;
    // Subtracting the dead zone makes the value grow from 0 at its edge instead of jumping. With a
    // dead zone of 0.2, a stick at 0.6 would give 0.4 / 0.8 = 0.5. The dead zone must stay below
    // 1.
    const float value = sign(raw) * (magnitude - Bindings::kStickDeadZone) / (1.0f - Bindings::kStickDeadZone);
    return negated ? -value : value;
}

// A pointer name other than these three reads 0.
float pointerValue(const DeviceState& devices, const std::string& pointer) {
    if (pointer == kPointerX) return devices.pointerDelta.x * Bindings::kPointerScale;
    if (pointer == kPointerY) return -devices.pointerDelta.y * Bindings::kPointerScale;  // up is positive
    if (pointer == kPointerWheel) return devices.wheel * Bindings::kWheelScale;
    return 0.0f;
}

float axisValue(const std::string& name, const AxisBinding& axis, const DeviceState& devices, const LookScale& look) {
    float stick = 0.0f;
    for (const std::string& s : axis.sticks) stick += stickValue(devices, s);
    if (axis.pointer.empty()) {
        // Several keys on one side count once, and keys held on both sides cancel out to 0.
        const float held = (anyDown(devices, axis.positive) ? 1.0f : 0.0f) - (anyDown(devices, axis.negative) ? 1.0f : 0.0f);
        // Key and stick together cannot exceed full travel: 1 plus 0.7 still gives 1.
        return clampf(held + stick, -1.0f, 1.0f);
    }
    // A look or scroll axis is a per-frame delta: a button steps it once per press.
    const float digital = (anyIn(devices.pressed, axis.positive) ? 1.0f : 0.0f) -
                          (anyIn(devices.pressed, axis.negative) ? 1.0f : 0.0f);
    const bool look2d = axis.pointer == kPointerX || axis.pointer == kPointerY;
    // Pointer movement is already an amount per frame, but a held stick is a rate, so it is
    // multiplied by the frame time; otherwise the view would turn faster at higher frame rates.
    float delta = pointerValue(devices, axis.pointer) + digital + stick * Bindings::kStickLookRate * look.frameSeconds;
    // Sensitivity applies to the whole sum, stick and button steps included, but not to the wheel.
    if (look2d) delta *= look.sensitivity;
    // Inversion goes by the name of the axis and comes after the sum, so mouse and stick are
    // flipped together.
    if (name == kLookY && look.invertY) delta = -delta;
    return delta;
}

std::vector<std::string> list(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }

// A string_view does not convert to std::string implicitly, so the tables below need this for
// their names.
std::string name(std::string_view n) { return std::string(n); }

}  // namespace

// Checks only the form: "key:space" and "-pad:lefty" pass, while "key:" with nothing after it and
// an empty text do not. Whether such an input exists is not tested.
bool isDeviceInput(const std::string& text) {
    const std::string bare = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    for (const char* prefix : {"key:", "mouse:", "pad:"})
        if (bare.rfind(prefix, 0) == 0 && bare.size() > std::string(prefix).size()) return true;
    return false;
}

// Adds to what the frame already holds and removes nothing, so input from another source survives.
void Bindings::apply(const DeviceState& devices, const LookScale& look, InputFrame& frame) const {
    for (const auto& [name, inputs] : buttons)
        if (anyDown(devices, inputs)) frame.buttons.insert(name);
    for (const auto& [key, inputs] : keys)
        if (anyDown(devices, inputs)) frame.keys.insert(key);
    for (const auto& [name, axis] : axes) {
        const float value = axisValue(name, axis, devices, look);
        // An idle axis makes no entry. The value is added to one already there, and that sum is
        // not limited again.
        if (value != 0.0f) frame.axes[name] += value;
    }
}

// One input may serve several names at once: the right trigger fires, presses W and raises the
// second helicopter axis. The bindings do not choose between them.
Bindings Bindings::defaults() {
    Bindings b;
    b.buttons = {
        {name(InputNames::Fire), list({"mouse:0", "pad:righttrigger"})},
        {name(InputNames::Fire1), list({"mouse:0", "pad:righttrigger"})},
        {name(InputNames::Fire2), list({"mouse:1", "pad:lefttrigger"})},
        {name(InputNames::Jump), list({"key:space", "pad:a"})},
        {name(InputNames::Crouch), list({"key:c", "pad:b"})},
        {name(InputNames::GoProne), list({"key:v", "pad:rightstick"})},
        {name(InputNames::Run), list({"key:left shift", "pad:leftstick"})},
        {name(InputNames::Use), list({"key:e", "pad:leftshoulder"})},
        {name(InputNames::Reload), list({"key:r", "pad:x"})},
        {name(InputNames::SwitchFireMode), list({"key:b", "pad:y"})},
        {name(InputNames::Drop), list({"key:g", "pad:dpdown"})},
    };
    // These let the pad press keyboard keys. Pushing the left stick forward reads as negative,
    // hence "pad:lefty-" for W and the minus on the vertical axes below.
    b.keys = {
        {name(InputNames::KeyEscape), list({"pad:start"})},
        {name(InputNames::KeyE), list({"pad:back"})},
        {name(InputNames::KeyOne), list({"pad:dpleft"})},
        {name(InputNames::KeyTwo), list({"pad:dpright"})},
        {name(InputNames::KeyF), list({"pad:dpup"})},
        // Driving: the left stick steers and drives, the triggers drive and brake,
        // B is the handbrake, Y and X shift.
        {name(InputNames::KeyW), list({"pad:lefty-", "pad:righttrigger"})},
        {name(InputNames::KeyS), list({"pad:lefty+", "pad:lefttrigger"})},
        {name(InputNames::KeyA), list({"pad:leftx-"})},
        {name(InputNames::KeyD), list({"pad:leftx+"})},
        {name(InputNames::KeySpace), list({"pad:b"})},
        {name(InputNames::KeyLeftShift), list({"pad:leftstick"})},
        {name(InputNames::KeyX), list({"pad:y"})},
        {name(InputNames::KeyZ), list({"pad:x"})},
    };
    // Each entry lists the positive inputs, the negative inputs, the sticks and the pointer. An
    // empty pointer makes it a held axis.
    b.axes = {
        {name(InputNames::Horizontal), {list({"key:d", "key:right"}), list({"key:a", "key:left"}), list({"pad:leftx"}), ""}},
        {name(InputNames::Vertical), {list({"key:w", "key:up"}), list({"key:s", "key:down"}), list({"-pad:lefty"}), ""}},
        {name(InputNames::MouseX), {{}, {}, list({"pad:rightx"}), kPointerX}},
        {name(InputNames::MouseY), {{}, {}, list({"-pad:righty"}), kPointerY}},
        {name(InputNames::MouseScrollWheel), {list({"pad:rightshoulder"}), {}, {}, kPointerWheel}},
        {name(InputNames::HeliVertical1), {list({"key:w"}), list({"key:s"}), list({"-pad:lefty"}), ""}},
        {name(InputNames::HeliVertical2), {list({"key:space"}), list({"key:left ctrl"}), {}, ""}},
        {name(InputNames::HeliHorizontal1), {list({"key:right"}), list({"key:left"}), list({"pad:rightx"}), ""}},
        {name(InputNames::HeliHorizontal2), {list({"key:d"}), list({"key:a"}), list({"pad:leftx"}), ""}},
    };
    // Must follow the assignment above, which replaces the whole table. The triggers join the keys
    // in the same lists, so they act as held buttons with full effect.
    b.axes[name(InputNames::HeliVertical2)].positive.push_back("pad:righttrigger");
    b.axes[name(InputNames::HeliVertical2)].negative.push_back("pad:lefttrigger");
    return b;
}
