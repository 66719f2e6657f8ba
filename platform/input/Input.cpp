/*
 * Keeps the input of the current and the previous frame and answers queries about them. Once per
 * frame sampleFrame moves the current frame back and takes a new one from the source; the
 * InputFace methods then read both, finding presses and releases by comparing them. The two faces
 * share these frames and differ only in whether touch buttons count. Sampling twice in one frame
 * would push the real previous frame out and lose its edges.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "platform/core/EnginePart.h"
#include "platform/core/World.h"

namespace {

// The look and scroll axes are per-frame deltas; every other axis is a stick or key pair.
constexpr std::array<std::string_view, 3> kDeltaAxes = {"Mouse X", "Mouse Y", "Mouse ScrollWheel"};
// Bounds stick and key axes to -1 through 1; the delta axes above are exempt.
constexpr float kAxisLimit = 1.0f;

std::string lowercase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

std::set<std::string> lowercase(const std::set<std::string>& names) {
    std::set<std::string> lower;
    for (const std::string& name : names) lower.insert(lowercase(name));
    return lower;
}

template <class Key, class Name>
bool contains(const std::set<Key>& names, const Name& name) {
    return names.find(name) != names.end();
}

// A down state from frame to frame, with the edges a scripted step may force.
struct Edges {
    bool downNow, downBefore, forcedPress, forcedRelease;
    // A forced press needs the button down now, but then counts even if it was down before: held
    // in both frames plus forced is a new press.
    bool pressed() const { return downNow && (!downBefore || forcedPress); }
    // A forced release counts whatever the down state, so a button may be held and released in the
    // same frame.
    bool released() const { return (!downNow && downBefore) || forcedRelease; }
};

bool isDeltaAxis(std::string_view name) {
    return std::find(kDeltaAxes.begin(), kDeltaAxes.end(), name) != kDeltaAxes.end();
}

// Feeds the engine's sample-input phase and puts the frames back on a restart.
class InputSubsystem final : public EngineSubsystem {
public:
    void sampleInput() override { Input::instance().sampleFrame(); }
    void reset() override { Input::instance().clear(); }
};

const InputFrame& now() { return Input::instance().current(); }
const InputFrame& before() { return Input::instance().previous(); }

}  // namespace

// ---------------------------------------------------------------- the service

Input& Input::instance() { return EnginePart<Input>::get(); }

Input::Input() : frameHook_(std::make_unique<InputSubsystem>()) {}

Input::~Input() = default;

const InputFace& Input::touch() {
    // Both faces are stateless views apart from the touch flag, so one shared instance of each is
    // enough.
    static const InputFace face(true);
    return face;
}

const InputFace& Input::plain() {
    static const InputFace face(false);
    return face;
}

void Input::setSource(std::shared_ptr<InputSource> source) { source_ = std::move(source); }

void Input::sampleFrame() {
    // Must come before the new sample is taken, or the last frame would be lost. The names moved
    // here were lowercased when they were current, so both frames can be searched alike.
    previous_ = std::move(current_);
    // Without a source the frame is empty, so whatever was held in the last frame reads as
    // released.
    current_ = source_ ? source_->sample() : InputFrame{};
    // Keys are matched case-insensitively; storing them lowercase keeps every read a lookup.
    current_.keys = lowercase(current_.keys);
    current_.forcePressKeys = lowercase(current_.forcePressKeys);
    current_.forceReleaseKeys = lowercase(current_.forceReleaseKeys);
}

void Input::clear() {
    // Dropping both frames prevents edges across a restart: a key held before it gives no release,
    // and one still held afterwards counts as a new press. The source stays attached.
    current_ = InputFrame{};
    previous_ = InputFrame{};
}

// Returns a copy and leaves next_ in place, so sampling again without a new frame repeats the same
// input.
InputFrame ScriptedInput::sample() { return next_; }

// ---------------------------------------------------------------- the faces

float InputFace::axis(std::string_view name) const {
    const auto& axes = now().axes;
    auto it = axes.find(std::string(name));
    // An axis the frame does not mention, or one holding NaN or infinity, reads as zero.
    if (it == axes.end() || !std::isfinite(it->second)) return 0.0f;
    // A delta of 7.5 passes unchanged, while 7.5 on any other axis becomes 1.
    return isDeltaAxis(name) ? it->second : clampf(it->second, -kAxisLimit, kAxisLimit);
}

bool InputFace::held(std::string_view button) const {
    const std::string name(button);
    return contains(now().buttons, name) || (touchAware_ && contains(now().touch, name));
}

bool InputFace::pressed(std::string_view button) const {
    const std::string name(button);
    // Button and touch are merged before the edge is computed, so on the touch face a name that
    // passes from one to the other stays down and is not pressed anew.
    const bool downBefore = contains(before().buttons, name) || (touchAware_ && contains(before().touch, name));
    const bool forced = contains(now().forcePressButtons, name) || (touchAware_ && contains(now().forcePressTouch, name));
    return Edges{held(button), downBefore, forced, false}.pressed();
}

bool InputFace::released(std::string_view button) const {
    const std::string name(button);
    const bool downBefore = contains(before().buttons, name) || (touchAware_ && contains(before().touch, name));
    // The merged state must be up now: on the touch face, letting go of the button while the touch
    // of that name remains is not a release, unless one is forced.
    return Edges{held(button), downBefore, false, contains(now().forceReleaseButtons, name)}.released();
}

bool InputFace::keyHeld(std::string_view key) const { return contains(now().keys, lowercase(key)); }

bool InputFace::keyPressed(std::string_view key) const {
    // The frames hold lowercase names, so the query must be lowered too; button and axis names, by
    // contrast, must match in case.
    const std::string name = lowercase(key);
    return Edges{contains(now().keys, name), contains(before().keys, name), contains(now().forcePressKeys, name), false}
        .pressed();
}

bool InputFace::keyReleased(std::string_view key) const {
    const std::string name = lowercase(key);
    return Edges{contains(now().keys, name), contains(before().keys, name), false,
                 contains(now().forceReleaseKeys, name)}
        .released();
}

bool InputFace::mouseHeld(int button) const { return contains(now().mouse, button); }

bool InputFace::mousePressed(int button) const {
    // Mouse buttons are looked up by number and follow the same edge rules as keys, on either
    // face.
    return Edges{mouseHeld(button), contains(before().mouse, button), contains(now().forcePressMouse, button), false}
        .pressed();
}

bool InputFace::mouseReleased(int button) const {
    return Edges{mouseHeld(button), contains(before().mouse, button), false, contains(now().forceReleaseMouse, button)}
        .released();
}

Vec2 InputFace::mousePosition() const { return now().mousePosition; }
