#pragma once
// The windowed face: a window with the renderer, the GUI layer, sound and
// the devices behind the same engine the headless face runs. It draws each
// frame from the world's render phase, so the same frame loop serves free
// play and a scenario played in the window.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/windowed/FrameTimer.h"
#include "platform/windowed/GameWindow.h"
#include "platform/windowed/GuiPainting.h"
#include "platform/windowed/Settings.h"

class DeviceInput;
class FrontScreens;

struct FaceOptions {
    WindowOptions window;
    // Play: the devices drive the input service, the screen follows the
    // window and losing focus pauses the game. A scenario keeps its own
    // scripted input and screen size, and nothing but the script changes it.
    bool play = true;
    // The settings' advertising provider (play only); screenshots and benchmarks show none.
    bool advertising = true;
    // The frame-time overlay is up from the start (F3 switches it).
    bool overlay = false;
    // The on-screen touch controls from the start, worked with the mouse (play only).
    bool touch = false;
    // Where the settings screen saves (play only); empty: it saves nowhere.
    std::string settingsFile;
    // F12 saves numbered shots here; empty: F12 does nothing.
    std::string shotsFolder;
};

class WindowedFace final : public EngineSubsystem {
public:
    WindowedFace();
    ~WindowedFace() override;

    // Opens the window and everything drawn in it; false with a reason.
    bool open(const FaceOptions& options, const Settings& settings, std::string& error);
    void close();

    // The window was closed by the player.
    bool closed() const { return closed_; }
    // Saves the frame drawn `afterFrames` frames from now (1: the next one) as a PNG.
    void requestScreenshot(std::string file, int afterFrames);
    // A screenshot that could not be written; empty when there was none.
    const std::string& screenshotError() const { return screenshotError_; }
    bool screenshotTaken() const { return screenshotTaken_; }
    // Keeps each drawn frame, so that the last one can be saved after a scenario's last step.
    void keepEveryFrame(std::string file) { keptFile_ = std::move(file); }
    bool saveKeptFrame(std::string& error) const;

    const FrameTimer& timer() const { return *timer_; }
    std::string rendererName() const { return window_.rendererName(); }
    // Cameras, draw calls and triangles of the last frame drawn.
    std::string renderCounts() const;
    // The last frame's draw calls: the scene's and the GUI layer's (its batches).
    int sceneDrawCalls() const;
    // With THICKET_TIME_PASSES set: the last frame's passes, each finished and timed (milliseconds).
    const std::vector<std::pair<std::string, double>>& passTimes() const;
    int guiDrawCalls() const { return guiDrawCalls_; }
    int windowWidth() const { return window_.width(); }
    int windowHeight() const { return window_.height(); }
    std::string soundDevice() const { return soundDevice_; }
    int framesDrawn() const { return framesDrawn_; }
    // What the last frame drew on the GUI layer, in GUI pixels.
    PaintList lastGuiPaint() const;

    void render() override;
    // The display's rate, or 0 when it does not say.
    int refreshRate() const { return window_.refreshRate(); }
    // The settings as the settings screen left them.
    const Settings& settings() const { return settings_; }

private:
    struct Parts;
    void drawScene();
    void drawGuiLayer();
    void takeScreenshotIfDue();
    void takeShot();
    void handleEvents();
    void openSound();
    void fitCanvas();
    void navigate(const struct WindowEvents& events);
    void applySettings();
    struct NavigableButton {
        Rect rect;  // GUI pixels
        std::string text;
    };
    std::vector<NavigableButton> navigableButtons() const;

    FaceOptions options_;
    Settings settings_;
    GameWindow window_;
    std::unique_ptr<FrameTimer> timer_;
    std::unique_ptr<Parts> parts_;
    std::shared_ptr<DeviceInput> input_;
    std::unique_ptr<FrontScreens> screens_;
    int focus_ = -1;  // the button keyboard or pad navigation reached, in draw order; -1: none
    std::string focusScene_;  // a new scene starts with no button reached
    bool fullscreenApplied_ = false;
    bool open_ = false;
    bool closed_ = false;
    bool focused_ = true;
    bool overlay_ = false;
    std::string screenshotFile_, screenshotError_;
    int screenshotAt_ = 0;
    bool screenshotTaken_ = false;
    int framesDrawn_ = 0;
    int guiDrawCalls_ = 0;
    std::string keptFile_;
    bool shotRequested_ = false;
    int shotsTaken_ = 0;
    bool pointerFree_ = true;
    GameWindow::Frame kept_;
    std::string soundDevice_;
};
