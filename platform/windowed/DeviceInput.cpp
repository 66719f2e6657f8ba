/*
 * Gathers keyboard, mouse, controller and touch input from SDL and turns it into one InputFrame
 * per call of sample. pumpEvents drains the event queue: keys and mouse buttons go into held and
 * pressed sets, motion and wheel into running sums, fingers to the touch controls, and window and
 * menu events back to the caller. sample then adds the polled controller state, applies the
 * bindings and the touch controls, and clears what counts for one frame. Several pumps before a
 * sample add up, so pump first and sample after.
 */
#include "platform/windowed/DeviceInput.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/App.h"
#include "platform/gui/GuiRecord.h"
#include "platform/base/Prefs.h"
#include "platform/base/TextFormat.h"

namespace {

// Its four characters are what the substr(4) calls below cut off, so a change of length must be
// made there too.
constexpr const char* kKeyPrefix = "key:";
constexpr const char* kSensitivityKey = "SliderSensitivity";
constexpr float kAxisFull = 32767.0f;
// A trigger reports its travel, not a press: 16384 of 32767 is just past half and counts as down,
// 16383 does not.
constexpr float kTriggerDown = 0.5f;
constexpr float kLongestLookFrame = 0.1f;  // seconds: a stalled frame must not spin the view
constexpr float kStickNavigates = 0.6f;     // the left stick past this steps through menu buttons
constexpr std::int64_t kMouseFinger = -2;   // the finger the mouse stands for with --touch

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which
// the bytes of a non-ASCII key name can be in a plain char.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Names follow the key code and so the keyboard layout, not the physical place of the key.
std::string keyName(SDL_Keycode key) { return lowercase(SDL_GetKeyName(key)); }

// SDL's left, middle and right buttons are the GUI's 0, 2 and 1.
int mouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        // SDL counts buttons from 1, so its extra buttons 4 and 5 become 3 and 4, clear of the
        // three above.
        default: return int(sdlButton) - 1;
    }
}

// In a 1920 by 1080 window over a 1280 by 720 screen, the point (960, 540) becomes (640, 360). A
// window without width or height leaves the point as it is, which avoids a division by zero.
Vec2 scaled(Vec2 windowPoint, Vec2 window, Vec2 screen) {
    if (window.x <= 0 || window.y <= 0) return windowPoint;
    return {windowPoint.x * screen.x / window.x, windowPoint.y * screen.y / window.y};
}

float length2d(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

// Owns the open controllers. They are keyed by joystick instance id because SDL's removal event
// carries that id, while its added event carries a device index that is good only for opening.
struct DeviceInput::Devices {
    std::map<SDL_JoystickID, SDL_GameController*> controllers;

    ~Devices() {
        for (auto& [id, pad] : controllers) SDL_GameControllerClose(pad);
    }
    // A device SDL cannot open as a game controller gives null and is left out, so the map holds
    // open controllers only.
    void add(int deviceIndex) {
        if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex))
            controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    }
    // An id that was never stored is ignored, since removal events may also name a device that add
    // left out.
    void remove(SDL_JoystickID id) {
        auto it = controllers.find(id);
        if (it == controllers.end()) return;
        SDL_GameControllerClose(it->second);
        controllers.erase(it);
    }
    // Every controller's buttons and sticks, in binding terms.
    void read(DeviceState& state) const {
        for (auto& [id, pad] : controllers) {
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
                if (SDL_GameControllerGetButton(pad, SDL_GameControllerButton(b)))
                    state.down.insert(std::string("pad:") + SDL_GameControllerGetStringForButton(SDL_GameControllerButton(b)));
            for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
                const float value = float(SDL_GameControllerGetAxis(pad, SDL_GameControllerAxis(a))) / kAxisFull;
                const std::string name = std::string("pad:") + SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(a));
                if (a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                    if (value > kTriggerDown) state.down.insert(name);
                } else {
                    // Sticks of several controllers add up, starting from the zero a new map entry
                    // holds: 0.3 on one and 0.4 on another read as 0.7.
                    state.sticks[name] += value;
                }
            }
        }
    }
};

DeviceInput::DeviceInput(Bindings bindings, bool invertY)
    : bindings_(std::move(bindings)), invertY_(invertY), devices_(std::make_unique<Devices>()) {
    // Starts the clock here, so that the first sample measures from construction and not from
    // SDL's start.
    lastSampleTicks_ = SDL_GetTicks64();
}

// Defined here and not in the header because unique_ptr needs the complete Devices type to delete
// it.
DeviceInput::~DeviceInput() = default;

// The setting may be stored as a float or as text, and both are read. Text that does not parse, a
// negative number, NaN or infinity falls back to the default, so the result is finite and not
// below zero: a stored 0.2 gives 2, a stored 0.1 gives 1.
float DeviceInput::sensitivityScale() {
    const Prefs& prefs = Prefs::instance();
    float stored = kDefaultSensitivity;
    if (prefs.kind(kSensitivityKey) == Prefs::Kind::Float) stored = prefs.getFloat(kSensitivityKey);
    else if (!parseFloat(prefs.getString(kSensitivityKey), stored)) stored = kDefaultSensitivity;
    if (!std::isfinite(stored) || stored < 0.0f) stored = kDefaultSensitivity;
    return stored / kDefaultSensitivity;
}

// The controls go away as soon as the cursor is unlocked, which lets taps anywhere on the screen
// count as GUI clicks again.
bool DeviceInput::touchControlsShown() const { return touchSeen_ && playing_ && App::cursorLocked(); }

// An input joins pressed_ only if it was not held already, so a second down without an up is no
// new press.
void DeviceInput::press(const std::string& input) {
    if (held_.insert(input).second) pressed_.insert(input);
    if (input.rfind(kKeyPrefix, 0) == 0) keyNamesPressed_.insert(input.substr(4));
}

// Leaves pressed_ alone, so a key tapped and let go between two samples is still seen by the next
// one.
void DeviceInput::release(const std::string& input) { held_.erase(input); }

// Forgetting where the fingers went down also means that lifting one later makes no click.
void DeviceInput::releaseAll() {
    held_.clear();
    touch_.releaseAll();
    fingerDownAt_.clear();
}

// Clicks reach the GUI only while the pointer is free: a locked cursor fires weapons instead.
void DeviceInput::pointerClick(Vec2 from, Vec2 to) {
    if (!feedsGui_ || !pointerFree_) return;
    if (length2d(to - from) <= kClickSlop) GuiRecord::instance().queueClick(to);
}

// Handles real fingers and the one the mouse stands for. A type other than down or motion is taken
// as a lift. The pointer follows whichever finger moved last, and positions are in GUI pixels.
void DeviceInput::handleFinger(int type, std::int64_t finger, Vec2 at) {
    touchSeen_ = true;
    const bool controls = touchControlsShown();
    pointer_ = at;
    if (type == SDL_FINGERDOWN) {
        fingerDownAt_[finger] = at;
        if (controls) touch_.fingerDown(finger, at);
    } else if (type == SDL_FINGERMOTION) {
        if (controls) touch_.fingerMove(finger, at);
    } else {
        // The place where the finger went down decides whether it was on a control, so sliding off
        // a control makes no click.
        auto down = fingerDownAt_.find(finger);
        // A tap on the GUI, not on one of the on-screen controls, is a click.
        if (feedsGui_ && down != fingerDownAt_.end() && !(controls && touch_.onControl(down->second))) {
            if (length2d(at - down->second) <= kClickSlop) GuiRecord::instance().queueClick(at);
        }
        if (down != fingerDownAt_.end()) fingerDownAt_.erase(down);
        // Passed on even when the controls are hidden, because they may have gone away while this
        // finger held one.
        touch_.fingerUp(finger);
    }
}

WindowEvents DeviceInput::pumpEvents(Vec2 window, Vec2 screen) {
    WindowEvents out;
    // The touch controls are laid out anew only when the screen size changes, not at every pump.
    if (screen.x != screen_.x || screen.y != screen_.y) {
        screen_ = screen;
        touch_.layout(screen);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: out.quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.focusLost = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.focusGained = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) out.resized = true;
                break;
            case SDL_KEYDOWN:
                // Auto-repeat is dropped, otherwise holding F11 would keep flipping full screen
                // and holding an arrow would race through a menu.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F3) out.toggleOverlay = true;
                if (e.key.keysym.sym == SDLK_F12) out.shot = true;
                if (e.key.keysym.sym == SDLK_F11 ||
                    (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
                    out.toggleFullscreen = true;
                // The function keys handled above are recorded as ordinary presses as well, so
                // they can also be bound.
                press(kKeyPrefix + keyName(e.key.keysym.sym));
                out.pressed.push_back(kKeyPrefix + keyName(e.key.keysym.sym));
                // navigate holds a single step, so of several arrow presses in one pump the last
                // one wins.
                if (e.key.keysym.sym == SDLK_UP || e.key.keysym.sym == SDLK_LEFT) out.navigate = -1;
                if (e.key.keysym.sym == SDLK_DOWN || e.key.keysym.sym == SDLK_RIGHT || e.key.keysym.sym == SDLK_TAB) out.navigate = 1;
                // Enter with Alt is left out, since it switches full screen and must not also
                // press the selected button.
                if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && !(e.key.keysym.mod & KMOD_ALT))
                    out.activate = true;
                if (e.key.keysym.sym == SDLK_ESCAPE) out.back = true;
                break;
            case SDL_KEYUP: release(kKeyPrefix + keyName(e.key.keysym.sym)); break;
            case SDL_MOUSEMOTION:
                // SDL also makes mouse events out of touches. They are skipped here and in the
                // other mouse cases because the finger events below already handle them, and a tap
                // would count twice.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                pointer_ = scaled({float(e.motion.x), float(e.motion.y)}, window, screen);
                // With --touch the mouse is a finger: it moves the controls it holds, never the view by itself.
                if (mouseAsTouch_) {
                    // A finger exists only while it touches, so motion without the left button
                    // held is no finger motion.
                    if (e.motion.state & SDL_BUTTON_LMASK) handleFinger(SDL_FINGERMOTION, kMouseFinger, pointer_);
                    break;
                }
                // Relative motion is summed in window pixels, without scaling, until sample takes
                // it.
                pointerDelta_ += Vec2{float(e.motion.xrel), float(e.motion.yrel)};
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                pointer_ = scaled({float(e.button.x), float(e.button.y)}, window, screen);
                if (mouseAsTouch_ && e.button.button == SDL_BUTTON_LEFT) {
                    // Off the controls (a menu, the layout editor) the finger is also the mouse's button.
                    if (!touchControlsShown()) press("mouse:0");
                    mouseDownAt_ = pointer_;
                    handleFinger(SDL_FINGERDOWN, kMouseFinger, pointer_);
                    break;
                }
                if (e.button.button == SDL_BUTTON_LEFT) mouseDownAt_ = pointer_;
                press("mouse:" + std::to_string(mouseButton(e.button.button)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                pointer_ = scaled({float(e.button.x), float(e.button.y)}, window, screen);
                if (mouseAsTouch_ && e.button.button == SDL_BUTTON_LEFT) {
                    // Done whether or not the press was recorded, because the controls may have
                    // shown or hidden in between. Erasing an absent input does nothing.
                    release("mouse:0");
                    handleFinger(SDL_FINGERUP, kMouseFinger, pointer_);
                    break;
                }
                if (e.button.button == SDL_BUTTON_LEFT) pointerClick(mouseDownAt_, pointer_);
                release("mouse:" + std::to_string(mouseButton(e.button.button)));
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                // preciseY keeps the fractions of a notch that smooth wheels and touchpads report.
                wheel_ += e.wheel.preciseY;
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                // SDL gives finger positions as fractions of the window, so (0.5, 0.5) on a 1280
                // by 720 screen is (640, 360).
                handleFinger(int(e.type), std::int64_t(e.tfinger.fingerId), {e.tfinger.x * screen.x, e.tfinger.y * screen.y});
                break;
            // Only menu steps and rebinding use these events. What the game sees of the pads is
            // polled in Devices::read.
            case SDL_CONTROLLERBUTTONDOWN: {
                const auto b = SDL_GameControllerButton(e.cbutton.button);
                if (const char* name = SDL_GameControllerGetStringForButton(b)) out.pressed.push_back(std::string("pad:") + name);
                if (b == SDL_CONTROLLER_BUTTON_DPAD_UP || b == SDL_CONTROLLER_BUTTON_DPAD_LEFT) out.navigate = -1;
                if (b == SDL_CONTROLLER_BUTTON_DPAD_DOWN || b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) out.navigate = 1;
                if (b == SDL_CONTROLLER_BUTTON_A) out.activate = true;
                if (b == SDL_CONTROLLER_BUTTON_B) out.back = true;
                break;
            }
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                    const float value = float(e.caxis.value) / kAxisFull;
                    const int step = value > kStickNavigates ? 1 : value < -kStickNavigates ? -1 : 0;
                    // Steps only when the stick leaves the middle: 0.7 steps once, 0.65 after it
                    // does nothing, and the stick must come back within 0.6 before it can step
                    // again.
                    if (step != 0 && stickNavigation_ == 0.0f) out.navigate = step;
                    stickNavigation_ = float(step);
                }
                break;
            case SDL_CONTROLLERDEVICEADDED: devices_->add(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: devices_->remove(e.cdevice.which); break;
            default: break;
        }
    }
    // Key releases go to another window while this one lacks focus, so keys left in held_ would
    // stay down. Doing it after the loop also covers keys pressed in this same pump.
    if (out.focusLost) releaseAll();
    return out;
}

// Only reads the gathered state. sample clears it once the frame is built.
DeviceState DeviceInput::devicesNow() {
    DeviceState state;
    state.down = held_;
    state.down.insert(pressed_.begin(), pressed_.end());  // a press released before this frame still counts once
    state.pressed = pressed_;
    devices_->read(state);
    state.pointerDelta = pointerDelta_;
    state.wheel = wheel_;
    return state;
}

InputFrame DeviceInput::sample() {
    const std::uint64_t now = SDL_GetTicks64();
    LookScale look;
    // Scope and slider multiply: a slider at twice its default with a scope scale of 0.5 turns as
    // fast as the default does without zoom.
    look.sensitivity = sensitivityScale() * (zoomed_ ? scopeScale_ : 1.0f);
    look.invertY = invertY_;
    // A 16 ms frame gives 0.016, a stall of 250 ms is cut to 0.1.
    look.frameSeconds = std::min(float(now - lastSampleTicks_) / 1000.0f, kLongestLookFrame);
    lastSampleTicks_ = now;

    InputFrame frame;
    const DeviceState devices = devicesNow();
    // Keys and mouse buttons enter the frame under their own names. Pad buttons reach it only
    // through the bindings.
    for (const std::string& input : devices.down) {
        if (input.rfind(kKeyPrefix, 0) == 0) frame.keys.insert(input.substr(4));
        if (input.rfind("mouse:", 0) == 0) frame.mouse.insert(std::stoi(input.substr(6)));
    }
    // Keys that went down and up again since the last sample are listed separately, because they
    // are no longer held.
    for (const std::string& key : keyNamesPressed_)
        if (!held_.count(kKeyPrefix + key)) frame.forcePressKeys.insert(key);
    bindings_.apply(devices, look, frame);
    if (touchControlsShown()) touch_.apply(look, frame);
    frame.mousePosition = pointer_;

    // Must come after devicesNow and the loop above, which read these. held_ stays, since those
    // inputs are still down.
    pressed_.clear();
    keyNamesPressed_.clear();
    pointerDelta_ = {};
    wheel_ = 0.0f;
    return frame;
}
