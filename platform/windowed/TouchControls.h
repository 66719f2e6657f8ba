#pragma once
// The on-screen controls of a touch screen: a move stick, a look area (the
// free right half of the screen) and buttons for fire, aim, jump, crouch,
// prone, run, reload, fire mode, use, weapon switch and pause. Fingers in GUI
// pixels come in; the touch-aware face's state for the frame goes out.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/windowed/Bindings.h"

struct InputFrame;

class TouchControls {
public:
    enum class Kind { Stick, Button, Key, WeaponSwitch };
    struct Control {
        std::string name;   // the button or key name it stands for
        std::string label;  // what the player reads on it
        Kind kind;
        Vec2 centre;
        float radius;
        std::string key;  // a key it presses too ("e" for Use), or ""
        bool held = false;
    };

    TouchControls();
    // Places the controls for a screen of this size in GUI pixels; a control
    // named in `moved` sits at that centre (fractions of the screen) instead.
    void layout(Vec2 screen);
    void setMoved(std::map<std::string, Vec2> moved);
    // The control under a point (GUI pixels), or -1; then where it goes, as the layout editor drags it.
    int controlAt(Vec2 at) const;
    void place(std::size_t control, Vec2 centre);
    Vec2 screen() const { return screen_; }
    // Every control's name, as the settings file's "touchLayout" names them.
    static std::vector<std::string> names();
    const std::vector<Control>& controls() const { return controls_; }
    // Where the stick's knob is, as a fraction of its radius (length <= 1).
    Vec2 stickOffset() const { return stick_; }

    void fingerDown(std::int64_t finger, Vec2 at);
    void fingerMove(std::int64_t finger, Vec2 at);
    void fingerUp(std::int64_t finger);
    // True while any finger is down on a control or the look area.
    bool anyFinger() const { return !fingers_.empty(); }
    // Whether a point lies on a control (a tap there is not a GUI click).
    bool onControl(Vec2 at) const;

    // Adds the frame's touch state: controls held or tapped since the last
    // frame, the stick's axes, the look area's deltas and weapon switches.
    void apply(const LookScale& look, InputFrame& frame);
    // The Pause control was tapped since the last call (the front end opens its pause menu).
    bool takePauseTap() { return std::exchange(pauseTapped_, false); }
    // Lets go of everything (the controls are hidden, or the window lost focus).
    void releaseAll();

    static constexpr float kLookPerPixel = 0.15f;  // "Mouse X" per pixel dragged, at the default sensitivity

private:
    enum class Role { None, Stick, Control, Look };
    struct Finger {
        Role role = Role::None;
        std::size_t control = 0;
        Vec2 last;
    };

    void moveStick(Vec2 at);

    std::vector<Control> controls_;
    std::map<std::string, Vec2> moved_;
    bool pauseTapped_ = false;
    Vec2 screen_;
    std::map<std::int64_t, Finger> fingers_;
    std::set<std::string> tapped_;  // went down since the last frame
    Vec2 stick_;
    Vec2 lookDelta_;
    int weaponSwitches_ = 0;
};
