/*
 * Turns raw finger events into the input state of one frame. A finger gets its role where it lands
 * (stick, other control, look area or nothing) and keeps it until it lifts, whatever it slides
 * over. The finger methods gather held flags, taps, the stick's offset and look deltas; apply then
 * writes them into an InputFrame and clears what counts once. The controls are rebuilt from one
 * fixed table whenever the screen or the moved centres change, and fingers refer to them by their
 * index in that table.
 */
#include "platform/windowed/TouchControls.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/input/InputNames.h"

namespace {

enum class Corner { BottomLeft, BottomRight, TopRight };

// Positions and sizes in units of the screen's shorter side, from a corner.
struct Placement {
    const char* name;
    const char* label;
    TouchControls::Kind kind;
    Corner corner;
    // Distances inward from the corner's two edges, so for the bottom corners down is counted
    // upwards from the lower edge.
    float across, down, radius;
    const char* key = "";  // a key it presses as well
};

using Kind = TouchControls::Kind;
// The stick has to stay the first entry, because moveStick takes controls_.front(). Where two
// controls overlap, the earlier one gets the finger.
constexpr Placement kPlacements[] = {
    {"Move", "", Kind::Stick, Corner::BottomLeft, 0.20f, 0.20f, 0.14f},
    {InputNames::Run.data(), "Run", Kind::Button, Corner::BottomLeft, 0.20f, 0.45f, 0.055f},
    {InputNames::Fire.data(), "Fire", Kind::Button, Corner::BottomRight, 0.17f, 0.20f, 0.095f},
    {InputNames::Fire2.data(), "Aim", Kind::Button, Corner::BottomRight, 0.40f, 0.12f, 0.06f},
    {InputNames::Jump.data(), "Jump", Kind::Button, Corner::BottomRight, 0.15f, 0.44f, 0.06f},
    {InputNames::Crouch.data(), "Crouch", Kind::Button, Corner::BottomRight, 0.34f, 0.32f, 0.055f},
    {InputNames::GoProne.data(), "Prone", Kind::Button, Corner::BottomRight, 0.55f, 0.10f, 0.05f},
    {InputNames::Reload.data(), "Reload", Kind::Button, Corner::BottomRight, 0.34f, 0.53f, 0.05f},
    {InputNames::SwitchFireMode.data(), "Mode", Kind::Button, Corner::BottomRight, 0.14f, 0.65f, 0.05f},
    // Use is also the key "e", as on the keyboard: pickups and getting in and out of vehicles read that key.
    {InputNames::Use.data(), "Use", Kind::Button, Corner::BottomRight, 0.52f, 0.30f, 0.05f, InputNames::KeyE.data()},
    {"Weapon", "Weapon", Kind::WeaponSwitch, Corner::TopRight, 0.26f, 0.09f, 0.05f},
    {InputNames::KeyEscape.data(), "Pause", Kind::Key, Corner::TopRight, 0.08f, 0.08f, 0.045f},
};
// A finger that lands just outside the stick still takes it.
constexpr float kStickGrip = 1.4f;
constexpr const char* kScrollAxis = InputNames::MouseScrollWheel.data();

// On a 1280x720 screen the unit is 720, so Fire's centre lands at x 1280 - 0.17 * 720 = 1157.6 and
// y 720 - 0.20 * 720 = 576.
Vec2 placed(const Placement& p, Vec2 screen, float unit) {
    switch (p.corner) {
        case Corner::BottomLeft: return {p.across * unit, screen.y - p.down * unit};
        case Corner::BottomRight: return {screen.x - p.across * unit, screen.y - p.down * unit};
        case Corner::TopRight: return {screen.x - p.across * unit, p.down * unit};
    }
    return {};
}

float length2d(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

TouchControls::TouchControls() { layout({1280.0f, 720.0f}); }

void TouchControls::layout(Vec2 screen) {
    screen_ = screen;
    const float unit = std::min(screen.x, screen.y);
    controls_.clear();
    for (const Placement& p : kPlacements) {
        auto it = moved_.find(p.name);
        // A moved centre scales with width and height separately, while the radius still follows
        // the shorter side: {0.5, 0.5} is (640, 360) on 1280x720.
        const Vec2 centre = it == moved_.end() ? placed(p, screen, unit) : Vec2{it->second.x * screen.x, it->second.y * screen.y};
        controls_.push_back({p.name, p.label, p.kind, centre, p.radius * unit, p.key});
    }
}

void TouchControls::setMoved(std::map<std::string, Vec2> moved) {
    moved_ = std::move(moved);
    layout(screen_);
}

// Moves the live control only; moved_ is untouched, so the next layout puts it back unless
// setMoved is given the new place. The -1 of controlAt, cast to size_t, is out of range and
// ignored.
void TouchControls::place(std::size_t control, Vec2 centre) {
    if (control >= controls_.size()) return;
    controls_[control].centre = {clampf(centre.x, 0.0f, screen_.x), clampf(centre.y, 0.0f, screen_.y)};
}

std::vector<std::string> TouchControls::names() {
    std::vector<std::string> list;
    for (const Placement& p : kPlacements) list.push_back(p.name);
    return list;
}

int TouchControls::controlAt(Vec2 at) const {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const Control& c = controls_[i];
        const float grip = c.kind == Kind::Stick ? kStickGrip : 1.0f;
        if (length2d(at - c.centre) <= c.radius * grip) return int(i);
    }
    return -1;
}

bool TouchControls::onControl(Vec2 at) const { return controlAt(at) >= 0; }

void TouchControls::fingerDown(std::int64_t finger, Vec2 at) {
    Finger f;
    f.last = at;
    const int hit = controlAt(at);
    if (hit >= 0) {
        Control& c = controls_[std::size_t(hit)];
        f.control = std::size_t(hit);
        f.role = c.kind == Kind::Stick ? Role::Stick : Role::Control;
        if (f.role == Role::Stick) moveStick(at);
        else if (c.kind == Kind::WeaponSwitch) ++weaponSwitches_;
        else tapped_.insert(c.name);
        c.held = true;
    } else if (at.x >= screen_.x * 0.5f) {
        f.role = Role::Look;
    }
    fingers_[finger] = f;
}

void TouchControls::fingerMove(std::int64_t finger, Vec2 at) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    Finger& f = it->second;
    if (f.role == Role::Stick) moveStick(at);
    if (f.role == Role::Look) lookDelta_ += at - f.last;
    f.last = at;
}

void TouchControls::fingerUp(std::int64_t finger) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    // Copied and erased first, so that the search below does not find the lifted finger itself.
    const Finger f = it->second;
    fingers_.erase(it);
    if (f.role == Role::Stick) stick_ = {};
    // The role is checked first because Finger::control is 0 for look fingers as well, and 0 is
    // the stick.
    if (f.role == Role::Stick || f.role == Role::Control) {
        // Another finger may still hold the same control.
        const bool stillHeld = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& other) {
            return other.second.role == f.role && other.second.control == f.control;
        });
        controls_[f.control].held = stillHeld;
    }
}

void TouchControls::moveStick(Vec2 at) {
    const Control& stick = controls_.front();
    // In units of the stick's radius: 50.4 pixels right of the centre with a radius of 100.8 gives
    // (0.5, 0). Beyond the rim only the direction counts, at length 1.
    Vec2 offset = (at - stick.centre) / stick.radius;
    const float reach = length2d(offset);
    if (reach > 1.0f) offset /= reach;
    stick_ = offset;
}

void TouchControls::apply(const LookScale& look, InputFrame& frame) {
    // A tap that came and went between two frames still counts as a press in one.
    for (const Control& c : controls_) {
        const bool tapped = tapped_.count(c.name) > 0;
        if (!c.held && !tapped) continue;
        if (c.kind == Kind::Button) {
            frame.touch.insert(c.name);
            if (tapped) frame.forcePressTouch.insert(c.name);
            if (!c.key.empty()) {
                frame.keys.insert(c.key);
                if (tapped) frame.forcePressKeys.insert(c.key);
            }
        } else if (c.kind == Kind::Key) {
            frame.keys.insert(c.name);
            if (tapped) frame.forcePressKeys.insert(c.name);
            // Remembered until takePauseTap, across frames and releaseAll.
            if (tapped && c.name == InputNames::KeyEscape) pauseTapped_ = true;
        }
    }
    if (stick_.x != 0.0f) frame.axes[std::string(InputNames::Horizontal)] = clampf(frame.axes[std::string(InputNames::Horizontal)] + stick_.x, -1.0f, 1.0f);
    // Subtracted because screen y grows downwards: pushing the stick up has to raise Vertical.
    if (stick_.y != 0.0f) frame.axes[std::string(InputNames::Vertical)] = clampf(frame.axes[std::string(InputNames::Vertical)] - stick_.y, -1.0f, 1.0f);
    // Dragging 10 pixels right adds 1.5 times the sensitivity; this axis is not clamped.
    if (lookDelta_.x != 0.0f) frame.axes[std::string(InputNames::MouseX)] += lookDelta_.x * kLookPerPixel * look.sensitivity;
    if (lookDelta_.y != 0.0f) {
        const float up = -lookDelta_.y * kLookPerPixel * look.sensitivity;
        frame.axes[std::string(InputNames::MouseY)] += look.invertY ? -up : up;
    }
    // Several taps between two frames still make one wheel step.
    if (weaponSwitches_ > 0) frame.axes[kScrollAxis] += Bindings::kWheelScale;
    tapped_.clear();
    lookDelta_ = {};
    weaponSwitches_ = 0;
}

// Later moves and lifts of fingers still down are ignored, since fingers_ no longer knows them.
void TouchControls::releaseAll() {
    fingers_.clear();
    tapped_.clear();
    for (Control& c : controls_) c.held = false;
    stick_ = {};
    lookDelta_ = {};
    weaponSwitches_ = 0;
}
