#pragma once
// The front end's own screens, drawn with the game's GUI on the reference
// canvas over whatever the scene shows: the quit confirmation of the main
// menu, the pause menu, the settings screen and the controls screen (with
// key and gamepad rebinding). They exist only in the windowed face.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/windowed/Settings.h"

class TouchControls;

class FrontScreens {
public:
    enum class Screen { None, QuitConfirm, Settings, Controls, TouchLayout };

    // `changed` runs after every change, once the file is saved.
    FrontScreens(Settings& settings, std::filesystem::path file, std::function<void()> changed);

    // Draws the open screen; called in every GUI pass.
    void draw();
    // Clicks go only to these screens while one is open.
    bool modal() const;
    Screen screen() const { return screen_; }
    void open(Screen screen);

    // The on-screen controls that the touch layout editor moves.
    // `pressedAt` says where the last press went down: a drag picks what lies there.
    void setTouchControls(TouchControls* touch, std::function<Vec2()> pressedAt) {
        touch_ = touch;
        pressedAt_ = std::move(pressedAt);
    }

    // Escape or the pad's B: back one screen; from the main menu, the quit question.
    void back(bool playing);
    // Enter or the pad's A with no button chosen: answers the quit question.
    void confirm();
    // The settings screen waits for a key or pad button to bind; the input is "key:NAME" or "pad:NAME".
    bool capturing() const { return capture_.has_value(); }
    void captured(const std::string& input);

    // The scene's three sliders by object name: the settings screen draws them.
    static bool drawsSlider(const std::string& objectName);
    // The style of a slider's filled part: the painter draws it in the bar colour.
    static constexpr const char* kFillStyle = "front slider fill";
    // Screens that cover the whole window: the scene's widgets are not drawn over them.
    bool covers() const { return screen_ == Screen::Settings || screen_ == Screen::Controls || screen_ == Screen::TouchLayout; }

private:
    struct Capture {
        std::string action;  // a button, or an axis with its sign ("Vertical+")
        std::string device;  // "key" or "pad"
    };
    void drawQuitConfirm();
    void drawPauseMenu();
    void drawSettings();
    void drawControls();
    void drawTouchLayout();
    void slider(float y, const char* label, const char* key, float least, float most, float fallback);
    void numberSlider(float y, const char* label, float& value, float least, float most);
    void bindingRow(float y, const std::string& label, const std::string& action);
    void save();

    Settings& settings_;
    std::filesystem::path file_;
    std::function<void()> changed_;
    Screen screen_ = Screen::None;
    Screen returnTo_ = Screen::None;
    std::optional<Capture> capture_;
    std::string message_;
    TouchControls* touch_ = nullptr;
    std::function<Vec2()> pressedAt_;
    int dragged_ = -1;
};
