#include "platform/windowed/WindowedFace.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>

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
#include "platform/windowed/GamePause.h"
#include "platform/windowed/GuiPainter.h"
#include "platform/windowed/TouchOverlay.h"
#include "platform/windowed/WidgetPainter.h"

namespace {
constexpr const char* kGlslVersion = "#version 330 core";
}  // namespace

// The parts that need the GL context, made after it and destroyed before it.
struct WindowedFace::Parts {
    SceneRenderer scene;
    FrameTarget target;
    GuiPainter gui;
};

WindowedFace::WindowedFace() = default;

WindowedFace::~WindowedFace() { close(); }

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
    if (options.play) {
        Input::instance().setSource(input_);
        App::setScreenSize(window_.width(), window_.height());
    }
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

void WindowedFace::openSound() {
    std::string why;
    if (auto sound = OpenAlBackend::open(why)) {
        soundDevice_ = sound->deviceName();
        AudioBackend::setInstance(std::move(sound));
    } else {
        FaceLog::note(why + ": the game runs silent");
    }
}

void WindowedFace::close() {
    if (!open_) return;
    open_ = false;
    World::get().removeSubsystem(this);
    timer_.reset();
    AudioBackend::setInstance(nullptr);
    if (options_.play) Input::instance().setSource(nullptr);
    input_.reset();
    parts_.reset();
    TextureCache::instance().clear();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
    window_.close();
}

PaintList WindowedFace::lastGuiPaint() const { return parts_ ? parts_->gui.lastPaint() : PaintList{}; }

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
    window_.swap();
    timer_->frameDone();
    handleEvents();
}

void WindowedFace::drawScene() {
    const int w = App::screenWidth(), h = App::screenHeight();
    const float scale = settings_.quality.renderScale;
    const int tw = std::max(1, int(float(w) * scale)), th = std::max(1, int(float(h) * scale));
    parts_->target.bind(tw, th);
    parts_->scene.draw(tw, th, scale);
    parts_->target.blitToWindow(window_.width(), window_.height());
}

void WindowedFace::drawGuiLayer() {
    const float w = float(App::screenWidth()), h = float(App::screenHeight());
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(w, h);
    io.DisplayFramebufferScale = ImVec2(float(window_.width()) / w, float(window_.height()) / h);
    io.DeltaTime = std::max(World::get().unscaledDeltaTime(), 1e-4f);
    const Vec2 mouse = Input::plain().mousePosition();
    io.MousePos = ImVec2(mouse.x, mouse.y);
    parts_->gui.prepareFonts();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    parts_->gui.addWidgets(WidgetPainter::collect({w, h}));
    parts_->gui.paint();
    if (options_.play && input_->touchControlsShown()) TouchOverlay::draw(input_->touchControls());
    if (overlay_) FrameOverlay::draw(*timer_, parts_->scene.stats(), window_.rendererName());
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void WindowedFace::takeScreenshotIfDue() {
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
    if (events.toggleFullscreen) window_.toggleFullscreen();
    if (events.focusGained) focused_ = true;
    if (events.focusLost) {
        focused_ = false;
        if (options_.play) GamePause::pauseIfPlaying();
    }
    if (options_.play && (events.resized || events.toggleFullscreen) && window_.width() > 0 && window_.height() > 0)
        App::setScreenSize(window_.width(), window_.height());
    window_.setRelativeMouse(options_.play && focused_ && App::cursorLocked() && !input_->touchControlsShown());
}

std::string WindowedFace::renderCounts() const {
    const SceneRenderer::Stats& s = parts_->scene.stats();
    return std::to_string(s.cameras) + " cameras, " + std::to_string(s.drawCalls) + " draw calls, " +
           std::to_string(s.triangles) + " triangles";
}
