/*
 * Draws the quit question, the pause menu and the settings, controls and touch layout screens, and
 * carries out what their buttons ask. draw picks one by screen_, or the pause menu when no screen
 * is open and the game is paused. Most changes go into settings_ and through save at once, while
 * the volumes and the look sensitivity go to a scene slider or to Prefs. Rebinding spans frames: a
 * click in bindingRow sets capture_, and captured later takes the input that answers it.
 */
#include "platform/windowed/FrontScreens.h"

#include <algorithm>
#include <cmath>

#include "platform/base/FaceLog.h"
#include "platform/base/Prefs.h"
#include "platform/base/TextFormat.h"
#include "platform/core/App.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiCanvas.h"
#include "platform/gui/Slider.h"
#include "platform/input/Input.h"
#include "platform/input/InputNames.h"
#include "platform/windowed/GamePause.h"
#include "platform/windowed/TouchControls.h"
#include "platform/windowed/render/RenderQuality.h"

namespace {

constexpr Rect kQuitPanel{610, 380, 700, 300};
constexpr Rect kQuitTitle{610, 410, 700, 80};
constexpr Rect kQuitYes{660, 540, 270, 90};
constexpr Rect kQuitNo{990, 540, 270, 90};
constexpr Rect kPausePanel{710, 250, 500, 580};
// Four rows start at 350, 460, 570 and 680. The last button ends at 770, inside the panel, which
// ends at 830.
constexpr float kPauseFirstRow = 350.0f, kPauseRowStep = 110.0f;
// The zero y is a placeholder that drawPauseMenu replaces for each row.
constexpr Rect kPauseButton{760, 0, 400, 90};
constexpr Rect kTitle{0, 30, GuiCanvas::kReferenceWidth, 80};
constexpr Rect kBackButton{810, 960, 300, 80};
constexpr Rect kTouchLayoutButton{1540, 975, 340, 50};
constexpr Rect kTouchHint{0, 420, GuiCanvas::kReferenceWidth, 60};
constexpr float kLabelX = 380.0f, kLabelWidth = 420.0f;
constexpr float kControlX = 820.0f, kControlWidth = 600.0f, kRowHeight = 56.0f;
constexpr float kValueX = 1440.0f;
constexpr float kSettingsFirstRow = 150.0f, kSettingsRowStep = 78.0f;
// The 14 rows end at 876, with the message line at 884 and the back button at 960, so there is
// room for one more row at most.
constexpr float kControlsFirstRow = 180.0f, kControlsRowStep = 50.0f;
constexpr float kKeyX = 820.0f, kPadX = 1180.0f, kBindingWidth = 330.0f, kBindingHeight = 46.0f;
constexpr int kTitleSize = 48, kTextSize = 28, kSmallSize = 22;
constexpr const char* kQualities[] = {"low", "medium", "high"};
// These names serve both as Prefs keys and as the names of the scene objects that carry the
// sliders.
constexpr const char* kSfx = "SliderSfx";
constexpr const char* kMusic = "SliderMusic";
constexpr const char* kSensitivity = "SliderSensitivity";
// The default has to match DeviceInput::kDefaultSensitivity, which the stored value is divided by.
// The least value is above zero because a stored zero would be accepted there and stop the view
// from turning.
constexpr float kLeastSensitivity = 0.01f, kDefaultSensitivity = 0.1f;

GuiStyle textStyle(int size, TextAlignment alignment = TextAlignment::middleLeft) {
    GuiStyle style;
    style.fontSize = size;
    style.alignment = alignment;
    return style;
}

// Built once and then kept, so the pointers handed to the GUI stay valid. The other styles below
// work the same way.
const GuiStyle& caption() {
    static const GuiStyle style = textStyle(kTextSize);
    return style;
}
const GuiStyle& centred() {
    static const GuiStyle style = textStyle(kTextSize, TextAlignment::middleCenter);
    return style;
}
const GuiStyle& small() {
    static const GuiStyle style = textStyle(kSmallSize, TextAlignment::middleCenter);
    return style;
}
const GuiStyle& filled() {
    static const GuiStyle style = [] {
        GuiStyle s;
        s.name = FrontScreens::kFillStyle;
        return s;
    }();
    return style;
}
const GuiStyle& title() {
    static const GuiStyle style = textStyle(kTitleSize, TextAlignment::middleCenter);
    return style;
}

bool button(Rect r, const std::string& text, const GuiStyle& style = centred()) { return gui::button(r, text, &style); }

// The built-in box is see-through: each layer darkens what lies below, so a few make a screen stand out.
constexpr int kDimLayers = 3;
void dim(Rect r) {
    for (int i = 0; i < kDimLayers; ++i) gui::box(r);
}

// The whole GUI screen, in reference canvas pixels (it may reach past the canvas).
Rect wholeScreen() {
    // Screen positions are canvas positions plus this offset, so the screen's corner lies at minus
    // the offset: with an offset of 100 the rectangle starts at -100.
    const Vec2 offset = GuiCanvas::current().referenceOffset;
    return {-offset.x, -offset.y, float(App::screenWidth()), float(App::screenHeight())};
}

// The pointer on the reference canvas.
Vec2 pointer() { return Input::plain().mousePosition() - GuiCanvas::current().referenceOffset; }

// Reads the value whether it was stored as a float or as text, and gives the fallback when it is
// neither.
float storedFloat(const char* key, float fallback) {
    const Prefs& prefs = Prefs::instance();
    float v = fallback;
    if (prefs.kind(key) == Prefs::Kind::Float) return prefs.getFloat(key);
    return parseFloat(prefs.getString(key), v) ? v : fallback;
}

// Null when the scene has no object of that name or the object has no Slider.
Slider* sceneSlider(const char* name) {
    SceneObject* o = World::get().findByName(name);
    return o ? o->get<Slider>() : nullptr;
}

// The scene's slider raises its own event (its manager stores it); without one the value is stored here.
void storeSlider(const char* key, float value) {
    if (Slider* s = sceneSlider(key)) {
        s->setValue(value);
        return;
    }
    Prefs::instance().setString(key, formatGeneral(value));
    // Music volume is applied here because no slider event does it. The look sensitivity needs no
    // such step, as DeviceInput reads it from Prefs at every sample.
    if (std::string(key) == kMusic) App::setListenerVolume(value);
}

// An axis direction is written with a trailing sign, as in "Vertical+". The empty test comes first
// because back() on an empty string is undefined.
bool isAxis(const std::string& action) { return !action.empty() && (action.back() == '+' || action.back() == '-'); }

// "Vertical-" leads to the negative list of the axis "Vertical". A missing entry is created empty,
// and the reference stays valid while other entries are added, since std::map does not move them.
std::vector<std::string>& inputsOf(Bindings& b, const std::string& action) {
    if (!isAxis(action)) return b.buttons[action];
    AxisBinding& axis = b.axes[action.substr(0, action.size() - 1)];
    return action.back() == '+' ? axis.positive : axis.negative;
}

// The first input of a device is the one shown and replaced by rebinding. The result is empty when
// the device has none.
std::string firstOf(const std::vector<std::string>& inputs, const std::string& device) {
    for (const std::string& in : inputs)
        if (in.rfind(device + ":", 0) == 0) return in;
    return "";
}

std::string shown(const std::string& input) {
    if (input.empty()) return "-";
    if (input == "mouse:0") return "left click";
    if (input == "mouse:1") return "right click";
    if (input == "mouse:2") return "middle click";
    // "pad:a" shows as "a". Text without a colon shows whole, because npos + 1 wraps to 0.
    return input.substr(input.find(':') + 1);
}

// What the keyboard-and-mouse column shows: the first key, else the first mouse button.
std::string keyOrMouse(const std::vector<std::string>& inputs) {
    const std::string key = firstOf(inputs, "key");
    return key.empty() ? firstOf(inputs, "mouse") : key;
}

// The action is either a button name or an axis name with its direction sign, as inputsOf expects.
struct Row {
    const char* label;
    const char* action;
};
constexpr Row kRows[] = {
    {"Forward", "Vertical+"}, {"Back", "Vertical-"},    {"Left", "Horizontal-"}, {"Right", "Horizontal+"},
    {"Jump", "Jump"},         {"Crouch", "Crouch"},     {"Prone", "GoProne"},    {"Run", "Run"},
    {"Use", "Use"},           {"Fire", "Fire"},         {"Aim", "Fire2"},        {"Reload", "Reload"},
    {"Fire mode", "switchFireMode"}, {"Drop", "Drop"},
};

}  // namespace

// The callback may be empty; save checks it before the call.
FrontScreens::FrontScreens(Settings& settings, std::filesystem::path file, std::function<void()> changed)
    : settings_(settings), file_(std::move(file)), changed_(std::move(changed)) {}

bool FrontScreens::drawsSlider(const std::string& name) { return name == kSfx || name == kMusic || name == kSensitivity; }

// Paused counts even with no screen open, because draw then shows the pause menu.
bool FrontScreens::modal() const { return screen_ != Screen::None || GamePause::paused(); }

void FrontScreens::open(Screen screen) {
    if (screen == Screen::Settings && screen_ == Screen::None) returnTo_ = Screen::None;
    screen_ = screen;
    // A rebinding still waiting must not take an input on another screen.
    capture_.reset();
    message_.clear();
}

// Undoes one thing per call. A waiting rebinding is cancelled first, then the open screen gives
// way to the one above it. With none open, a running game is paused, a paused one resumed, and
// otherwise the quit question appears.
void FrontScreens::back(bool playing) {
    if (capture_) {
        capture_.reset();
        message_.clear();
        return;
    }
    switch (screen_) {
        case Screen::Controls: screen_ = Screen::Settings; return;
        case Screen::TouchLayout: screen_ = Screen::Controls; return;
        case Screen::Settings:
        case Screen::QuitConfirm: screen_ = Screen::None; return;
        case Screen::None: break;
    }
    if (playing) GamePause::pauseIfPlaying();
    else if (GamePause::paused()) GamePause::call("ResumeGame");
    else screen_ = Screen::QuitConfirm;
}

// Does nothing on the other screens.
void FrontScreens::confirm() {
    if (screen_ == Screen::QuitConfirm) App::quit();
}

void FrontScreens::draw() {
    switch (screen_) {
        case Screen::QuitConfirm: drawQuitConfirm(); break;
        case Screen::Settings: drawSettings(); break;
        case Screen::Controls: drawControls(); break;
        case Screen::TouchLayout: drawTouchLayout(); break;
        case Screen::None:
            if (GamePause::paused()) drawPauseMenu();
            break;
    }
}

void FrontScreens::drawQuitConfirm() {
    gui::useReferenceCanvas();
    gui::box(wholeScreen());
    dim(kQuitPanel);
    gui::label(kQuitTitle, "Quit Thicket?", &title());
    if (button(kQuitYes, "Quit")) App::quit();
    if (button(kQuitNo, "Cancel")) screen_ = Screen::None;
}

void FrontScreens::drawPauseMenu() {
    gui::useReferenceCanvas();
    gui::box(wholeScreen());
    dim(kPausePanel);
    gui::label({kPausePanel.x, kPausePanel.y + 10, kPausePanel.width, 80}, "Paused", &title());
    const struct {
        const char* text;
        // Null marks the row that opens a screen here instead of calling GamePause.
        const char* operation;
    } rows[] = {{"Resume", "ResumeGame"}, {"Restart", "RestartGame"}, {"Settings", nullptr}, {"Menu", "ReturnToMenu"}};
    float y = kPauseFirstRow;
    for (const auto& row : rows) {
        Rect r = kPauseButton;
        r.y = y;
        y += kPauseRowStep;
        if (!button(r, row.text)) continue;
        if (row.operation) GamePause::call(row.operation);
        else open(Screen::Settings);
    }
}

// Reads the stored value anew at each draw, so a change made elsewhere shows up, and stores only
// when the bar was moved. The exact comparison works because numberSlider leaves an unmoved value
// untouched.
void FrontScreens::slider(float y, const char* label, const char* key, float least, float most, float fallback) {
    float value = storedFloat(key, fallback);
    const float before = value;
    numberSlider(y, label, value, least, most);
    if (value != before) storeSlider(key, value);
}

// A bar the mouse sets while held on it, with its label and value.
void FrontScreens::numberSlider(float y, const char* label, float& value, float least, float most) {
    gui::label({kLabelX, y, kLabelWidth, kRowHeight}, label, &caption());
    const Rect bar{kControlX, y + 8, kControlWidth, kRowHeight - 16};
    gui::box(bar);
    // A sensitivity of 0.1 between 0.01 and 1 fills about 0.09 of the bar, some 55 of 600 pixels.
    // An empty range draws an empty bar instead of dividing by zero.
    const float fill = most > least ? clamp01((value - least) / (most - least)) : 0.0f;
    gui::box({bar.x, bar.y, bar.width * fill, bar.height}, "", &filled());
    gui::label({kValueX, y, 200, kRowHeight}, formatFixed(value, 2), &caption());
    const Vec2 p = pointer();
    // The GUI runs several passes per frame, so the mouse is looked at in the repaint pass only.
    // Testing for held and not for pressed lets the value follow a drag.
    if (gui::isRepaint() && Input::plain().mouseHeld(0) && bar.contains(p)) {
        // A pointer at x 1120 is halfway along the bar from 820 to 1420, which picks 0.505 between
        // 0.01 and 1.
        const float picked = least + (most - least) * clamp01((p.x - bar.x) / bar.width);
        // Tiny differences from float rounding are ignored, since the callers store on any change.
        if (std::fabs(picked - value) > 1e-4f) value = picked;
    }
}

void FrontScreens::drawSettings() {
    gui::useReferenceCanvas();
    dim(wholeScreen());
    gui::label(kTitle, "Settings", &title());
    float y = kSettingsFirstRow;
    // Hands out the current row and moves on to the next: 150, 228, 306. The order of the calls
    // below is therefore the order on screen.
    auto row = [&] {
        const float at = y;
        y += kSettingsRowStep;
        return at;
    };
    slider(row(), "Music volume", kMusic, 0.0f, 1.0f, 1.0f);
    slider(row(), "Effects volume", kSfx, 0.0f, 1.0f, 1.0f);
    slider(row(), "Look sensitivity", kSensitivity, kLeastSensitivity, 1.0f, kDefaultSensitivity);
    // Worked on as copies, so that one comparison afterwards tells whether either bar moved and a
    // save is due.
    float scope = settings_.scopeSensitivity, fov = settings_.fieldOfView;
    numberSlider(row(), "Scope sensitivity", scope, Settings::kMinScopeSensitivity, Settings::kMaxScopeSensitivity);
    numberSlider(row(), "Field of view", fov, Settings::kMinFieldOfView, Settings::kMaxFieldOfView);
    if (scope != settings_.scopeSensitivity || fov != settings_.fieldOfView) {
        settings_.scopeSensitivity = scope;
        // Kept as a whole number, although the bar picks fractions.
        settings_.fieldOfView = std::round(fov);
        save();
    }
    auto toggle = [&](const char* label, const std::string& value) {
        const float at = row();
        gui::label({kLabelX, at, kLabelWidth, kRowHeight}, label, &caption());
        return button({kControlX, at, kControlWidth, kRowHeight}, value);
    };
    if (toggle("Invert Y", settings_.invertY ? "On" : "Off")) {
        settings_.invertY = !settings_.invertY;
        save();
    }
    if (toggle("Graphics quality", settings_.quality.name)) {
        // After "high" at index 2 comes (2 + 1) % 3 = 0, "low". A quality name not in the list
        // also goes to "low".
        std::size_t next = 0;
        for (std::size_t i = 0; i < std::size(kQualities); ++i)
            if (settings_.quality.name == kQualities[i]) next = (i + 1) % std::size(kQualities);
        // The result is dereferenced without a test, so each name in kQualities must be one that
        // RenderQuality::level knows.
        settings_.quality = *RenderQuality::level(kQualities[next]);
        save();
    }
    if (toggle("Full screen", settings_.fullscreen ? "On" : "Off")) {
        settings_.fullscreen = !settings_.fullscreen;
        save();
    }
    if (toggle("Controls", "Keys, gamepad and touch")) open(Screen::Controls);
    // With the game paused, draw falls back to the pause menu from here.
    if (button(kBackButton, "Back")) screen_ = Screen::None;
}

// Draws one action with a button per device. A click only starts the wait by setting capture_; the
// binding changes later, in captured.
void FrontScreens::bindingRow(float y, const std::string& label, const std::string& action) {
    gui::label({kLabelX, y, kLabelWidth, kBindingHeight}, label, &caption());
    const std::vector<std::string>& inputs = inputsOf(settings_.bindings, action);
    for (const char* device : {"key", "pad"}) {
        // The conversion to std::string makes this compare the text; two plain char pointers would
        // compare addresses.
        const bool key = device == std::string("key");
        // Walking on a pad is the left stick, not a button: shown, not rebound here.
        if (!key && isAxis(action)) {
            gui::label({kPadX, y, kBindingWidth, kBindingHeight}, "left stick", &small());
            continue;
        }
        const bool waiting = capture_ && capture_->action == action && capture_->device == device;
        // The first column may show a mouse button, but its capture waits for a key. Fire on "left
        // click" alone keeps the mouse button and gains the key in front of it, which is then
        // shown.
        const std::string text = waiting ? (key ? "press a key" : "press a pad button")
                                         : shown(key ? keyOrMouse(inputs) : firstOf(inputs, device));
        const Rect r{device == std::string("key") ? kKeyX : kPadX, y, kBindingWidth, kBindingHeight};
        if (button(r, text, small())) {
            // There is one capture at a time, so a click on another binding replaces the wait.
            capture_ = Capture{action, device};
            message_.clear();
        }
    }
}

void FrontScreens::drawControls() {
    gui::useReferenceCanvas();
    dim(wholeScreen());
    gui::label(kTitle, "Controls", &title());
    gui::label({kKeyX, kControlsFirstRow - 50, kBindingWidth, 40}, "Keyboard and mouse", &small());
    gui::label({kPadX, kControlsFirstRow - 50, kBindingWidth, 40}, "Gamepad", &small());
    gui::label({1540, kControlsFirstRow - 50, 340, 40}, "Touch", &small());
    // Advances by one step per row, so after the loop it stands below the last one, where the
    // message goes.
    float y = kControlsFirstRow;
    for (const Row& r : kRows) {
        bindingRow(y, r.label, r.action);
        const std::string touch = isAxis(r.action) ? "left stick" : "on-screen " + std::string(r.label);
        gui::label({1540, y, 340, kBindingHeight}, touch, &small());
        y += kControlsRowStep;
    }
    gui::label({0, y + 4, GuiCanvas::kReferenceWidth, 40}, message_, &small());
    // Without touch controls there is nothing to move, and the button is not drawn.
    if (touch_ && button(kTouchLayoutButton, "Move the touch controls", small())) open(Screen::TouchLayout);
    if (button(kBackButton, "Back")) {
        capture_.reset();
        screen_ = Screen::Settings;
    }
}

// The controls are drawn over the screen; a drag moves one, and its new
// centre is saved as a fraction of the screen.
void FrontScreens::drawTouchLayout() {
    gui::useReferenceCanvas();
    gui::label(kTitle, "Touch layout", &title());
    gui::label(kTouchHint, "Drag a control to move it", &centred());
    if (button(kBackButton, "Done")) {
        screen_ = Screen::Controls;
        return;
    }
    // Only the repaint pass handles the drag, so a press or a release is acted on once per frame.
    if (!touch_ || !gui::isRepaint()) return;
    const InputFace& mouse = Input::plain();
    // Taken without the canvas offset, unlike pointer(), because the touch controls are placed in
    // screen pixels.
    const Vec2 at = mouse.mousePosition();
    // The pointer may have moved since the button went down, so the place of the press is used
    // when pressedAt_ can give it. A negative result means no control was hit.
    if (mouse.mousePressed(0)) dragged_ = touch_->controlAt(pressedAt_ ? pressedAt_() : at);
    if (dragged_ < 0) return;
    if (mouse.mouseHeld(0)) {
        touch_->place(std::size_t(dragged_), at);
        return;
    }
    // Reached in the first repaint after the button is let go, with a control still marked as
    // dragged.
    const TouchControls::Control& moved = touch_->controls()[std::size_t(dragged_)];
    const Vec2 screen = touch_->screen();
    // A centre at (160, 540) on a 1280 by 720 screen is stored as (0.125, 0.75), which holds for
    // other screen sizes too.
    settings_.touchLayout[moved.name] = {moved.centre.x / screen.x, moved.centre.y / screen.y};
    // Ends the drag, so the layout is saved once per drag and not at every repaint after it.
    dragged_ = -1;
    save();
}

// The new input replaces the action's first one of its device; an action that had it takes the old one instead.
void FrontScreens::captured(const std::string& input) {
    // An input of another device leaves the wait in place: a pad button does not answer a request
    // for a key.
    if (!capture_ || input.rfind(capture_->device + ":", 0) != 0) return;
    Bindings& b = settings_.bindings;
    std::vector<std::string>& mine = inputsOf(b, capture_->action);
    const std::string old = firstOf(mine, capture_->device);
    message_.clear();
    // If Jump has "key:space" and Use has "key:e", giving "key:e" to Jump leaves Use with
    // "key:space". If the action had no input of this device, the other one just loses its own and
    // the message shows "-" for it.
    auto swapIn = [&](std::vector<std::string>& theirs, const std::string& owner) {
        // The action's own list is recognised by address and handled after the loops.
        if (&theirs == &mine) return;
        auto it = std::find(theirs.begin(), theirs.end(), input);
        if (it == theirs.end()) return;
        if (old.empty()) theirs.erase(it);
        else *it = old;
        message_ = shown(input) + " was bound to " + owner + ": swapped, " + owner + " now has " + shown(old);
    };
    for (auto& [name, inputs] : b.buttons) swapIn(inputs, name);
    // Both directions of an axis are searched, so a walking key can be swapped with a button's key
    // as well.
    for (auto& [name, axis] : b.axes) {
        swapIn(axis.positive, name + "+");
        swapIn(axis.negative, name + "-");
    }
    auto mineAt = std::find(mine.begin(), mine.end(), old);
    // With nothing to replace, the new input goes to the front, where firstOf finds it before
    // others of its device.
    if (old.empty() || mineAt == mine.end()) mine.insert(mine.begin(), input);
    else *mineAt = input;
    // Ends the wait only now, since capture_ is read above, and before save runs the callback.
    capture_.reset();
    save();
}

// A failed write is logged, and the callback still runs, so the change can take effect even if it
// was not stored.
void FrontScreens::save() {
    std::string error;
    if (!settings_.save(file_, error)) FaceLog::error(error);
    if (changed_) changed_();
}
