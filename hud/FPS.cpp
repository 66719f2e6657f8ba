#include "hud/FPS.h"

#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiSkin.h"
#include "platform/base/TextFormat.h"

namespace {
constexpr int kMaxDecimals = 10;
constexpr float kGoodFrameRate = 30.0f;
constexpr float kPoorFrameRate = 10.0f;
constexpr Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr int kWindowId = 0;
constexpr const char* kUnit = " FPS";
}  // namespace

void FPS::describe(ClassBuilder<FPS>& c) {
    c.field("startRect", &FPS::startRect)
        .field("updateColor", &FPS::updateColor)
        .field("allowDrag", &FPS::allowDrag)
        .field("frequency", &FPS::frequency)
        .field("nbDecimal", &FPS::nbDecimal)
        .field("accum", &FPS::accum)
        .field("frames", &FPS::frames)
        .field("color", &FPS::color)
        .field("sFPS", &FPS::sFPS)
        .op<&FPS::DoMyWindow>("DoMyWindow");
}
REGISTER_COMPONENT(FPS);

void FPS::onFirstTick() { startSequence(MeasureFrameRate()); }

// A frame of zero frame time (time scale 0) has no frame rate to add: it is
// left out of the sums instead of adding 0 / 0.
void FPS::onFrameTick() {
    const float frameTime = Clock::deltaTime();
    if (frameTime <= 0.0f) return;
    accum += Clock::timeScale() / frameTime;
    frames += 1;
}

// The wait is in game time, so while the time scale is 0 the readout keeps
// its last value; the first one after the pause averages the moving frames only.
Sequence FPS::MeasureFrameRate() {
    accum = 0.0f;
    frames = 1;
    while (true) {
        publishReadout();
        accum = 0.0f;
        frames = 0;
        co_await wait(frequency);
    }
}

void FPS::publishReadout() {
    const float fps = accum / float(frames < 1 ? 1 : frames);
    sFPS = readout(fps, nbDecimal);
    color = colorFor(fps);
}

std::string FPS::readout(float fps, int decimals) { return formatFixed(fps, clampi(decimals, 0, kMaxDecimals)); }

Color FPS::colorFor(float fps) {
    if (fps >= kGoodFrameRate) return kGreen;
    if (fps <= kPoorFrameRate) return kYellow;
    return kRed;
}

void FPS::onGui() {
    if (!styleMade_) makeStyle();
    gui::setColor(updateColor ? color : Color::white());
    startRect = gui::window(kWindowId, startRect, [this](int id) { DoMyWindow(id); });
}

void FPS::makeStyle() {
    style = gui::skin()->label;
    style.textColor = Color::white();
    style.alignment = TextAlignment::middleCenter;
    styleMade_ = true;
}

void FPS::DoMyWindow(int /*windowID*/) {
    gui::label({0.0f, 0.0f, startRect.width, startRect.height}, sFPS + kUnit, &style);
    if (allowDrag) gui::dragWindow({0.0f, 0.0f, float(App::screenWidth()), float(App::screenHeight())});
}
