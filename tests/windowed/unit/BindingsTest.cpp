// Device inputs to the input service's names: buttons, keys, axes, look scaling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/windowed/Bindings.h"

namespace {

// Hand-made device states go through the default bindings, and the tests compare the axes, buttons
// and keys that apply() puts into an InputFrame. Small helpers build a state with one kind of
// input set, and tables pair such states with the expected result. Every case starts from a new
// frame, so nothing left by an earlier row can make a later one pass. Other tests check that the
// default bindings cover the listed actions and which strings count as device inputs.
struct AxisCase {
    const char* what;
    DeviceState devices;
    LookScale look;
    const char* axis;
    float expected;
};

// Fills only the set of held inputs. A case about the moment of pressing has to fill the pressed
// set itself.
DeviceState down(std::set<std::string> inputs) {
    DeviceState d;
    d.down = inputs;
    return d;
}

// The value is the raw stick position, negative when pushed up: pad:lefty at -1 is expected to
// give Vertical +1.
DeviceState stick(const char* name, float value) {
    DeviceState d;
    d.sticks[name] = value;
    return d;
}

// The y of the delta grows downwards, and ten pixels make one unit of look: {0, -10} is expected
// as Mouse Y +1.
DeviceState pointer(Vec2 delta, float wheel = 0.0f) {
    DeviceState d;
    d.pointerDelta = delta;
    d.wheel = wheel;
    return d;
}

// An axis missing from the frame reads as 0, so a row expecting 0 passes whether apply() writes a
// zero or leaves the axis out.
float axisOf(const InputFrame& frame, const std::string& name) {
    auto it = frame.axes.find(name);
    return it == frame.axes.end() ? 0.0f : it->second;
}

TEST(Bindings, AxesFromKeysSticksAndPointer) {
    const LookScale plain;
    LookScale doubled;
    doubled.sensitivity = 2.0f;
    LookScale inverted;
    inverted.invertY = true;
    DeviceState shoulderPressed = down({"pad:rightshoulder"});
    // The same button is also tried with only the held set filled. That row expects 0 and this one
    // 1, so a weapon step must come from the press and not repeat while the button stays down.
    shoulderPressed.pressed = {"pad:rightshoulder"};
    const AxisCase cases[] = {
        {"w walks forward", down({"key:w"}), plain, "Vertical", 1.0f},
        {"s walks back", down({"key:s"}), plain, "Vertical", -1.0f},
        {"a and d cancel", down({"key:a", "key:d"}), plain, "Horizontal", 0.0f},
        {"arrow keys too", down({"key:left"}), plain, "Horizontal", -1.0f},
        {"stick inside its dead zone", stick("pad:leftx", 0.15f), plain, "Horizontal", 0.0f},
        {"stick at full travel", stick("pad:leftx", 1.0f), plain, "Horizontal", 1.0f},
        {"stick pushed up walks forward", stick("pad:lefty", -1.0f), plain, "Vertical", 1.0f},
        {"key and stick together stay within 1", [] { auto d = stick("pad:leftx", 1.0f); d.down = {"key:d"}; return d; }(),
         plain, "Horizontal", 1.0f},
        {"ten pixels right", pointer({10, 0}), plain, "Mouse X", 1.0f},
        {"ten pixels up look up", pointer({0, -10}), plain, "Mouse Y", 1.0f},
        {"sensitivity doubles the look", pointer({10, 0}), doubled, "Mouse X", 2.0f},
        {"invert-Y flips the vertical look", pointer({0, -10}), inverted, "Mouse Y", -1.0f},
        {"invert-Y leaves the horizontal look", pointer({10, 0}), inverted, "Mouse X", 1.0f},
        {"one wheel notch", pointer({0, 0}, 1.0f), plain, "Mouse ScrollWheel", 0.1f},
        {"sensitivity leaves the wheel", pointer({0, 0}, 1.0f), doubled, "Mouse ScrollWheel", 0.1f},
        {"a held weapon button steps no more", down({"pad:rightshoulder"}), plain, "Mouse ScrollWheel", 0.0f},
        {"a pressed weapon button steps once", shoulderPressed, plain, "Mouse ScrollWheel", 1.0f},
        {"right stick turns at its rate", stick("pad:rightx", 1.0f), plain, "Mouse X",
         Bindings::kStickLookRate / 60.0f},
        {"helicopter collective", down({"key:space"}), plain, "HeliVertical2", 1.0f},
    };
    const Bindings bindings = Bindings::defaults();
    for (const AxisCase& c : cases) {
        InputFrame frame;
        bindings.apply(c.devices, c.look, frame);
        // The tolerance allows for rounding in scaled values such as the wheel's 0.1.
        EXPECT_NEAR(axisOf(frame, c.axis), c.expected, 1e-5f) << c.what;
    }
}

TEST(Bindings, ButtonsAndKeysFromEveryDevice) {
    struct Case {
        std::set<std::string> down;
        std::vector<std::string> buttons, keys;
    } cases[] = {
        {{"mouse:0"}, {"Fire", "Fire1"}, {}},
        {{"pad:righttrigger"}, {"Fire", "Fire1"}, {"w"}},  // in a car it drives
        {{"pad:lefttrigger"}, {"Fire2"}, {"s"}},          // and brakes
        {{"mouse:1"}, {"Fire2"}, {}},
        {{"key:space"}, {"Jump"}, {}},
        {{"key:left shift"}, {"Run"}, {}},
        {{"key:r"}, {"Reload"}, {}},
        {{"pad:start"}, {}, {"escape"}},
        {{"pad:back"}, {}, {"e"}},
    };
    const Bindings bindings = Bindings::defaults();
    for (const Case& c : cases) {
        InputFrame frame;
        bindings.apply(down(c.down), LookScale{}, frame);
        // Whole sets are compared, so an extra button fails as surely as a missing one. The
        // message reads the first held input, so no row may leave that set empty.
        EXPECT_EQ(frame.buttons, std::set<std::string>(c.buttons.begin(), c.buttons.end())) << *c.down.begin();
        // Keys appear here only when a binding names them: key:space is expected to give Jump and
        // no key at all.
        EXPECT_EQ(frame.keys, std::set<std::string>(c.keys.begin(), c.keys.end())) << *c.down.begin();
    }
}

TEST(Bindings, EveryInputActionIsBound) {
    const Bindings b = Bindings::defaults();
    for (const char* button : {"Fire", "Fire1", "Fire2", "Jump", "Crouch", "GoProne", "Run", "Use", "Reload",
                               "switchFireMode", "Drop"})
        EXPECT_FALSE(b.buttons.at(button).empty()) << button;
    // Only the presence of each axis is checked, not what is bound to it.
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel", "HeliVertical1",
                             "HeliVertical2", "HeliHorizontal1", "HeliHorizontal2"})
        EXPECT_TRUE(b.axes.count(axis)) << axis;
}

TEST(Bindings, DeviceInputNames) {
    // A leading minus is accepted as part of a name, as in -pad:lefty.
    for (const char* good : {"key:space", "mouse:1", "pad:a", "-pad:lefty"}) EXPECT_TRUE(isDeviceInput(good)) << good;
    // In turn: no device prefix, a prefix with nothing after it, an unknown device, and an empty
    // name.
    for (const char* bad : {"space", "key:", "joystick:1", ""}) EXPECT_FALSE(isDeviceInput(bad)) << bad;
}

}  // namespace

// The sign of the stick picks the key and its travel decides whether the key is held: 0.6 holds d,
// while 0.4 holds nothing although it is well past the 0.15 that the axis test expects to be
// ignored.
TEST(Bindings, TheLeftStickAndPadButtonsHoldTheDrivingKeys) {
    struct Case {
        const char* stick;
        float value;
        std::set<std::string> keys;
    } cases[] = {
        {"pad:lefty", -0.9f, {"w"}},
        {"pad:lefty", 0.9f, {"s"}},
        {"pad:leftx", -0.6f, {"a"}},
        {"pad:leftx", 0.6f, {"d"}},
        {"pad:leftx", 0.4f, {}},  // under half its travel
    };
    const Bindings bindings = Bindings::defaults();
    for (const Case& c : cases) {
        DeviceState devices;
        devices.sticks[c.stick] = c.value;
        InputFrame frame;
        bindings.apply(devices, LookScale{}, frame);
        // Comparing the whole set also shows that the opposite key is not held.
        EXPECT_EQ(frame.keys, c.keys) << c.stick << " " << c.value;
    }
    DeviceState pad;
    // Three buttons held at once must give all three keys. The sets have no order, so this doesn't
    // show which button gives which key.
    pad.down = {"pad:b", "pad:y", "pad:x"};
    InputFrame frame;
    bindings.apply(pad, LookScale{}, frame);
    EXPECT_EQ(frame.keys, (std::set<std::string>{"space", "x", "z"}));
}
