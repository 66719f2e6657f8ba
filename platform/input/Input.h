#pragma once
// The input service. Two faces: the touch-aware face answers from the
// on-screen controls as well as keyboard and mouse; the plain face from
// keyboard, mouse and axes only. Reads have no side effects; a pressed or
// released read is true in exactly one frame per press.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

class EngineSubsystem;

// The down state of one frame, as a source reports it.
struct InputFrame {
    std::set<std::string> buttons;  // button names, exactly as spelled ("Fire", "Jump")
    std::set<std::string> keys;     // key names, lowercase ("e", "left shift", "space", "1")
    std::set<int> mouse;            // mouse buttons
    std::set<std::string> touch;    // on-screen controls, touch-aware face only
    std::map<std::string, float> axes;
    // Edges forced in this frame even without a change of state (a scripted step's first frame).
    std::set<std::string> forcePressButtons, forcePressKeys, forcePressTouch;
    std::set<int> forcePressMouse;
    std::set<std::string> forceReleaseButtons, forceReleaseKeys;
    std::set<int> forceReleaseMouse;
    Vec2 mousePosition;  // GUI pixels, origin top-left
};

class InputSource {
public:
    virtual ~InputSource() = default;
    virtual InputFrame sample() = 0;
};

class InputFace {
public:
    explicit InputFace(bool touchAware) : touchAware_(touchAware) {}
    float axis(std::string_view name) const;
    bool held(std::string_view button) const;
    bool pressed(std::string_view button) const;
    bool released(std::string_view button) const;
    bool keyHeld(std::string_view key) const;     // case-insensitive key names
    bool keyPressed(std::string_view key) const;
    bool keyReleased(std::string_view key) const;
    bool mouseHeld(int button) const;
    bool mousePressed(int button) const;
    bool mouseReleased(int button) const;
    Vec2 mousePosition() const;

private:
    bool touchAware_;
};

class Input {
public:
    static Input& instance();
    static const InputFace& touch();  // the touch-aware face
    static const InputFace& plain();  // the plain face

    void setSource(std::shared_ptr<InputSource> source);
    // Called once per frame by the engine (it is a frame subsystem).
    void sampleFrame();
    // A restart: both frames back to all up. The source stays.
    void clear();

    // State behind the faces.
    const InputFrame& current() const { return current_; }
    const InputFrame& previous() const { return previous_; }

    // Made by the engine's assembly only, which adds the frame hook.
    Input();
    ~Input();
    EngineSubsystem& frameHook() { return *frameHook_; }

private:
    std::unique_ptr<EngineSubsystem> frameHook_;
    std::shared_ptr<InputSource> source_;
    InputFrame current_, previous_;
};

// The headless source: the scenario runner sets the frame each step.
class ScriptedInput : public InputSource {
public:
    void set(InputFrame frame) { next_ = std::move(frame); }
    InputFrame sample() override;

private:
    InputFrame next_;
};
