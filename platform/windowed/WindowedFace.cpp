/*
 * Puts the game in a window: open builds the window, the GUI toolkit, the renderer, input and
 * sound, and close takes them down. As a subsystem of the world, the face draws a frame in layers
 * (3D scene, GUI, overlays), saves any picture due, swaps, and then handles the events for the
 * next frame. Two modes share this path: in play the face installs the input source, fits the
 * canvas to the window and runs the front screens, while a scenario keeps its own screen size and
 * has none. Buttons for keyboard and pad come from the latest GUI paint.
 */
#include "platform/windowed/WindowedFace.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioBackend.h"
#include "platform/core/App.h"
#include "platform/input/Input.h"
#include "platform/windowed/openal/OpenAlBackend.h"
#include "platform/windowed/render/FrameTarget.h"
#include "platform/windowed/render/SceneRenderer.h"
#include "platform/windowed/render/TextureCache.h"
#include "platform/services/AdvertisingProvider.h"
#include "platform/windowed/DeviceInput.h"
#include "platform/base/FaceLog.h"
#include "platform/windowed/FrameOverlay.h"
#include "platform/components/Camera.h"
#include "platform/gui/GuiCanvas.h"
#include "platform/gui/GuiFrame.h"
#include "platform/gui/GuiRecord.h"
#include "platform/gui/ScreenRequest.h"
#include "platform/windowed/FrontScreens.h"
#include "platform/windowed/GamePause.h"
#include "platform/windowed/GuiRecordFile.h"
#include "platform/windowed/GuiPainter.h"
#include "platform/windowed/TouchOverlay.h"
#include "platform/windowed/WidgetPainter.h"

namespace {
constexpr const char* kGlslVersion = "#version 330 core";
// The view counts as zoomed (a scope) below this field of view, and looks with the scope sensitivity.
constexpr float kZoomedBelow = 40.0f;
// Scenes give cameras this field of view; the settings' one replaces it, and a zoom keeps its ratio.
constexpr float kSceneFieldOfView = 60.0f;
}  // namespace

// The parts that need the GL context, made after it and destroyed before it.
struct WindowedFace::Parts {
    SceneRenderer scene;
    FrameTarget target;
    GuiPainter gui;
};

WindowedFace::WindowedFace() = default;

// Does nothing after an explicit close or a failed open, as close returns at once when open_ is
// false.
WindowedFace::~WindowedFace() { close(); }

// False leaves nothing open: each failure undoes the steps before it by itself, since close does
// nothing until open_ is set at the very end.
bool WindowedFace::open(const FaceOptions& options, const Settings& settings, std::string& error) {
    options_ = options;
    settings_ = settings;
    overlay_ = options.overlay;
    if (!window_.open(options.window, error)) return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplOpenGL3_Init(kGlslVersion)) {
        error = "the GUI toolkit cannot draw with this OpenGL";
        ImGui::DestroyContext();
        window_.close();
        return false;
    }
    parts_ = std::make_unique<Parts>();
    parts_->scene.setQuality(settings.quality);
    parts_->gui.install();
    input_ = std::make_shared<DeviceInput>(settings.bindings, settings.invertY);
    input_->setFeedsGui(options.play);
    input_->setMouseAsTouch(options.play && options.touch);
    input_->setScopeSensitivity(settings.scopeSensitivity, false);
    if (options.play) {
        Input::instance().setSource(input_);
        fitCanvas();
        screens_ = std::make_unique<FrontScreens>(settings_, options.settingsFile, [this] { applySettings(); });
        screens_->setTouchControls(&input_->touchControls(), [this] { return input_->lastPressAt(); });
        input_->touchControls().setMoved(settings_.touchLayout);
        // Both callbacks use screens_ through this, so close has to clear the overlay before it
        // resets screens_.
        GuiFrame::instance().setOverlay({[this] { screens_->draw(); }, [this] { return screens_->modal(); }});
    }
    fullscreenApplied_ = options.window.fullscreen;
    if (options.play) {
        // The house provider draws its cards with our GUI, so they need nothing more from the face.
        setAdvertisingGameId(settings.advertising.gameId);
        if (options.advertising) chooseAdvertisingProvider(settings.advertising.provider);
    }
    openSound();
    timer_ = std::make_unique<FrameTimer>();
    World::get().addSubsystem(this);
    open_ = true;
    return true;
}

// Play: the GUI's screen is the window over the canvas scale. A scenario keeps
// its own screen, stretched to the window.
void WindowedFace::fitCanvas() {
    const Vec2 window{float(window_.width()), float(window_.height())};
    if (options_.play) {
        const GuiCanvas canvas = GuiCanvas::fit(window);
        GuiCanvas::setCurrent(canvas);
        App::setScreenSize(int(canvas.screen.x), int(canvas.screen.y));
        return;
    }
    GuiCanvas stretched;
    stretched.screen = {float(App::screenWidth()), float(App::screenHeight())};
    // Only the width decides: an 800 wide screen in a 1600 wide window gives 2. A width of 0 gives
    // 1 rather than a division by zero.
    stretched.scale = stretched.screen.x > 0 ? window.x / stretched.screen.x : 1.0f;
    GuiCanvas::setCurrent(stretched);
}

// What the settings screen changed is in force at once.
void WindowedFace::applySettings() {
    input_->setBindings(settings_.bindings, settings_.invertY);
    parts_->scene.setQuality(settings_.quality);
    // The window is flipped, not set, so this is done just when the setting differs from the one
    // last applied; otherwise changing any other setting would flip it too.
    if (settings_.fullscreen != fullscreenApplied_) {
        window_.toggleFullscreen();
        fullscreenApplied_ = settings_.fullscreen;
    }
}

void WindowedFace::openSound() {
    std::string why;
    if (auto sound = OpenAlBackend::open(why)) {
        // Read before the move below, which leaves sound null.
        soundDevice_ = sound->deviceName();
        AudioBackend::setInstance(std::move(sound));
    } else {
        FaceLog::note(why + ": the game runs silent");
    }
}

// Whatever holds GL objects (the parts, the cached textures, the toolkit's backend) has to go
// before window_.close() takes the context with it, and the overlay before the screens it calls.
void WindowedFace::close() {
    if (!open_) return;
    open_ = false;
    World::get().removeSubsystem(this);
    if (screens_) GuiFrame::instance().setOverlay({});
    screens_.reset();
    GuiCanvas::setCurrent(GuiCanvas{});
    timer_.reset();
    AudioBackend::setInstance(nullptr);
    // Only play installed a source here; a scenario's own must stay in place.
    if (options_.play) Input::instance().setSource(nullptr);
    input_.reset();
    parts_.reset();
    TextureCache::instance().clear();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
    window_.close();
}

PaintList WindowedFace::lastGuiPaint() const { return parts_ ? parts_->gui.lastPaint() : PaintList{}; }

// The count starts from the frames already drawn, and 0 or less means the next one: after 10
// frames, afterFrames 3 saves the 13th. A new request replaces one still waiting and clears its
// result.
void WindowedFace::requestScreenshot(std::string file, int afterFrames) {
    screenshotFile_ = std::move(file);
    screenshotAt_ = framesDrawn_ + std::max(afterFrames, 1);
    screenshotTaken_ = false;
    screenshotError_.clear();
}

// After the world's frame: the 3D view, the GUI layer, the frame on screen,
// then the events that the next frame's input sampling reads.
void WindowedFace::render() {
    if (!open_) return;
    timer_->renderStarted();
    drawScene();
    timer_->guiDrawStarted();
    drawGuiLayer();
    timer_->guiDrawEnded();
    ++framesDrawn_;
    takeScreenshotIfDue();
    if (shotRequested_) takeShot();
    // The pictures above are taken first, because the back buffer's contents are undefined after a
    // swap.
    window_.swap();
    timer_->frameDone();
    // A shot asked for here is taken at the end of the next render, so it shows that later frame.
    handleEvents();
}

void WindowedFace::drawScene() {
    const int w = window_.width(), h = window_.height();
    const float scale = settings_.quality.renderScale;
    // At least one pixel, even when the window reports a size of 0; 1280x720 at 0.5 draws into
    // 640x360.
    const int tw = std::max(1, int(float(w) * scale)), th = std::max(1, int(float(h) * scale));
    // The player's field of view, for this draw only: game code keeps the scene's.
    Camera* camera = options_.play ? Camera::main() : nullptr;
    const float sceneView = camera ? camera->fieldOfView : 0.0f;
    // With a setting of 90, the usual 60 becomes 90 and a scope's 20 becomes 30, so the zoom stays
    // threefold.
    if (camera) camera->fieldOfView = sceneView * settings_.fieldOfView / kSceneFieldOfView;
    parts_->target.bind(tw, th);
    // Cameras place themselves in GUI pixels; the canvas scale turns them into window pixels.
    parts_->scene.draw(tw, th, scale * GuiCanvas::current().scale);
    parts_->target.blitToWindow(window_.width(), window_.height());
    if (camera) camera->fieldOfView = sceneView;
    // Judged by the scene's own angle: at a setting of 110 a scope of 30 is drawn with 55, yet it
    // still counts as zoomed. Without a camera, and so in a scenario, it never does.
    input_->setScopeSensitivity(settings_.scopeSensitivity, camera && sceneView < kZoomedBelow);
}

void WindowedFace::drawGuiLayer() {
    const float w = float(App::screenWidth()), h = float(App::screenHeight());
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(w, h);
    io.DisplayFramebufferScale = ImVec2(float(window_.width()) / w, float(window_.height()) / h);
    const std::vector<NavigableButton> buttons = navigableButtons();
    // focus_ may be -1 or left from a longer list, and then no button is marked.
    parts_->gui.setFocused(focus_ >= 0 && focus_ < int(buttons.size()) ? std::optional<Rect>(buttons[std::size_t(focus_)].rect) : std::nullopt);
    // ImGui wants a step above zero, so a frame without duration counts as 0.1 ms.
    io.DeltaTime = std::max(World::get().unscaledDeltaTime(), 1e-4f);
    const Vec2 mouse = Input::plain().mousePosition();
    io.MousePos = ImVec2(mouse.x, mouse.y);
    parts_->gui.addWidgets(screens_ && screens_->covers() ? PaintList{} : WidgetPainter::collect({w, h}));
    parts_->gui.prepareFonts();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    parts_->gui.paint();
    // The layout editor shows the controls even while they are otherwise hidden, since they are
    // what it moves.
    const bool editing = screens_ && screens_->screen() == FrontScreens::Screen::TouchLayout;
    if (options_.play && (input_->touchControlsShown() || editing)) TouchOverlay::draw(input_->touchControls());
    if (overlay_) FrameOverlay::draw(*timer_, parts_->scene.stats(), window_.rendererName());
    ImGui::Render();
    const ImDrawData* data = ImGui::GetDrawData();
    guiDrawCalls_ = 0;
    for (int i = 0; i < data->CmdListsCount; ++i) guiDrawCalls_ += data->CmdLists[i]->CmdBuffer.Size;
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Writes the last frame that takeScreenshotIfDue read into kept_, which it fills only when
// keptFile_ is set.
bool WindowedFace::saveKeptFrame(std::string& error) const {
    if (kept_.rgb.empty()) {
        error = "no frame was drawn";
        return false;
    }
    return GameWindow::writePng(kept_, keptFile_, error);
}

// A shot shows what a person sees and what the test needs to judge it.
void WindowedFace::takeShot() {
    shotRequested_ = false;
    // The picture and its description share one number, as in shot-3.png and shot-3.json; the
    // description is written even when saving the picture fails.
    const std::string base = (std::filesystem::path(options_.shotsFolder) / ("shot-" + std::to_string(++shotsTaken_))).string();
    std::string error;
    if (!window_.saveScreenshot(base + ".png", error)) FaceLog::error(error);
    nlohmann::json shot;
    shot["scene"] = World::get().sceneName();
    shot["window"] = {window_.width(), window_.height()};
    shot["pointerFree"] = pointerFree_;
    const std::vector<NavigableButton> buttons = navigableButtons();
    shot["focused"] = focus_ >= 0 && focus_ < int(buttons.size()) ? buttons[std::size_t(focus_)].text : "";
    shot["screen"] = screens_ ? int(screens_->screen()) : 0;
    shot["calls"] = paintJson(parts_->gui.lastPaint(), GuiCanvas::current());
    if (const Camera* camera = Camera::main()) {
        const Vec3 p = camera->object().position(), e = camera->object().eulerAngles();
        shot["camera"] = {{"position", {p.x, p.y, p.z}}, {"euler", {e.x, e.y, e.z}}};
    }
    shot["touch"] = nlohmann::json::array();
    if (input_->touchControlsShown())
        for (const TouchControls::Control& c : input_->touchControls().controls()) {
            // In window pixels, not GUI units, to match the size given under "window".
            const Vec2 at = GuiCanvas::current().toWindow(c.centre);
            shot["touch"].push_back({{"name", c.name}, {"centre", {at.x, at.y}}, {"radius", c.radius * GuiCanvas::current().scale}});
        }
    const InputFrame& input = Input::instance().current();
    shot["buttons"] = input.buttons;
    shot["touchHeld"] = input.touch;
    shot["axes"] = input.axes;
    std::ofstream(base + ".json") << shot.dump(1) << "\n";
}

void WindowedFace::takeScreenshotIfDue() {
    if (!keptFile_.empty()) {
        std::string ignored;
        window_.readFrame(kept_, ignored);
    }
    // Equality makes this fire for one frame only, as framesDrawn_ then moves on past the number.
    if (screenshotFile_.empty() || framesDrawn_ != screenshotAt_) return;
    std::string error;
    screenshotTaken_ = window_.saveScreenshot(screenshotFile_, error);
    screenshotError_ = error;
}

void WindowedFace::handleEvents() {
    const Vec2 windowSize{float(window_.width()), float(window_.height())};
    const Vec2 screen{float(App::screenWidth()), float(App::screenHeight())};
    const WindowEvents events = input_->pumpEvents(windowSize, screen);
    if (events.quit) closed_ = true;
    if (events.toggleOverlay) overlay_ = !overlay_;
    if (events.shot && !options_.shotsFolder.empty()) shotRequested_ = true;
    if (events.toggleFullscreen) window_.toggleFullscreen();
    if (events.focusGained) focused_ = true;
    if (events.focusLost) {
        focused_ = false;
        if (options_.play) GamePause::pauseIfPlaying();
    }
    // A scenario's screen is stretched to the window too, or cameras placed in
    // its pixels (the minimap) would miss the GUI drawn over them.
    if (window_.width() > 0 && window_.height() > 0) fitCanvas();
    // A scenario stops here: it has no screens_, which the rest needs, and its mouse is never
    // captured.
    if (!options_.play) {
        window_.setRelativeMouse(false);
        return;
    }
    if (ScreenRequest::take() == ScreenRequest::kSettings) screens_->open(FrontScreens::Screen::Settings);
    navigate(events);
    // The tap is taken first, so one made while no level is playing is used up and does not pause
    // later.
    if (input_->touchControls().takePauseTap() && GamePause::playing()) screens_->back(true);
    // The pointer is locked only while a level is played with no screen over it.
    const bool playing = GamePause::playing() && screens_->screen() == FrontScreens::Screen::None;
    input_->setPlaying(playing);
    const bool locked = playing && App::cursorLocked() && !options_.touch && !input_->touchControlsShown();
    input_->setPointerFree(!locked);
    pointerFree_ = !locked;
    // Without focus the mouse is let go, though pointerFree_ still tells what the game itself asks
    // for.
    window_.setRelativeMouse(focused_ && locked);
}

// The buttons that keyboard and pad reach: those of the front end's screen when one is up, in draw order.
std::vector<WindowedFace::NavigableButton> WindowedFace::navigableButtons() const {
    // Built from the latest paint, so the list is one frame old when drawGuiLayer asks for it;
    // c.offset moves each rect to where it was drawn.
    std::vector<NavigableButton> buttons;
    const bool modal = screens_ && screens_->modal();
    for (const PaintedCall& c : parts_->gui.lastPaint())
        if (c.kind == PaintKind::Button && (!modal || c.frontScreen))
            buttons.push_back({{c.rect.x + c.offset.x, c.rect.y + c.offset.y, c.rect.width, c.rect.height}, c.text});
    return buttons;
}

// Keyboard and pad work the buttons of whatever screen is up, in the order they are drawn.
void WindowedFace::navigate(const WindowEvents& events) {
    // While a binding is being captured, presses go to the front screen and move no focus. Escape
    // is never passed on as an input to bind.
    if (screens_->capturing()) {
        for (const std::string& input : events.pressed)
            if (input != "key:escape") screens_->captured(input);
        if (events.back) screens_->back(false);
        return;
    }
    const bool playing = GamePause::playing() && screens_->screen() == FrontScreens::Screen::None;
    std::vector<NavigableButton> buttons = navigableButtons();
    if (World::get().sceneName() != focusScene_) {
        focusScene_ = World::get().sceneName();
        focus_ = -1;
    }
    const FrontScreens::Screen before = screens_->screen();
    if (events.back) screens_->back(playing);
    if (screens_->screen() != before) focus_ = -1;
    if (playing || buttons.empty()) {
        focus_ = -1;
        return;
    }
    if (events.navigate != 0) {
        const int n = int(buttons.size());
        // From no focus, forward starts at the first button and backward at the last. The added n
        // is needed because % keeps the sign: from 0 of 3 with -1, (-1 % 3 + 3) % 3 = 2, the last.
        focus_ = focus_ < 0 ? (events.navigate > 0 ? 0 : n - 1) : ((focus_ + events.navigate) % n + n) % n;
    }
    if (events.activate) {
        // Queued as a click at the button's centre, so that it goes through the GUI's own click
        // handling; without a focused button the front screen's confirm decides.
        if (focus_ >= 0 && focus_ < int(buttons.size())) GuiRecord::instance().queueClick(buttons[std::size_t(focus_)].rect.center());
        else screens_->confirm();
    }
}

// Call only between open and close, while parts_ exists; the figures are those of the last drawn
// frame.
std::string WindowedFace::renderCounts() const {
    const SceneRenderer::Stats& s = parts_->scene.stats();
    return std::to_string(s.cameras) + " cameras, " + std::to_string(s.drawCalls) + " draw calls, " +
           std::to_string(s.triangles) + " triangles, " + std::to_string(guiDrawCalls_) + " GUI draw calls, " +
           std::to_string(s.shadowRedraws) + " redraws of the cached shadow, " + std::to_string(s.movingShadowCasters) +
           " moving shadow casters, " +
           std::to_string(s.viewCacheRedraws) + " redraws of a cached view";
}

int WindowedFace::sceneDrawCalls() const { return parts_->scene.stats().drawCalls; }
