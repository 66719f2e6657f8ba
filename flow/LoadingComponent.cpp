/*
 * Runs a background scene load behind a full-screen picture with a progress bar. The shared state
 * is asy: it is null until LoadNextLevel starts the load, it gates both onGui and
 * removeOnceLoaded, and its done flag and progress drive what is drawn. The first tick prepares
 * the audio source, the screen texture and the styles that later steps use. Once the load is done,
 * a frame tick requests the delayed destruction of the object, and drawing goes on until then.
 */
#include "flow/LoadingComponent.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/App.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/gui/ScreenTexture.h"
#include "platform/base/TextFormat.h"

namespace {

constexpr Vec3 kOutOfView{0.0f, 0.0f, 100.0f};
constexpr Vec3 kNoScale{0.0f, 0.0f, 0.0f};
constexpr float kCaptionSize = 50.0f;
constexpr float kCaptionAbove = 50.0f;
// While loading with raw positions the caption sits closer to the bar.
constexpr float kRawCaptionAbove = 20.0f;
constexpr float kPercent = 100.0f;
constexpr const char* kPercentSign = "%";

}  // namespace

void LoadingComponent::describe(ClassBuilder<LoadingComponent>& c) {
    c.field("backgroundImage", &LoadingComponent::backgroundImage)
        .field("fontType", &LoadingComponent::fontType)
        .field("levelName", &LoadingComponent::levelName)
        .field("loadingAudio", &LoadingComponent::loadingAudio)
        .field("loadingBarHeight", &LoadingComponent::loadingBarHeight)
        .field("loadingBarImage", &LoadingComponent::loadingBarImage)
        .field("loadingBarPosition", &LoadingComponent::loadingBarPosition)
        .field("loadingText", &LoadingComponent::loadingText)
        .field("loadingTextColor", &LoadingComponent::loadingTextColor)
        .field("loadingTextFont", &LoadingComponent::loadingTextFont, {"Normal", "Bold", "Italic", "BoldAndItalic"})
        .field("loadingTextSize", &LoadingComponent::loadingTextSize)
        .field("normalized", &LoadingComponent::normalized)
        .field("showProgressPercentage", &LoadingComponent::showProgressPercentage)
        .field("startDelay", &LoadingComponent::startDelay)
        .field("emptyBarImage", &LoadingComponent::emptyBarImage)
        .op<&LoadingComponent::LoadNextLevel>("LoadNextLevel");
}
REGISTER_COMPONENT(LoadingComponent);

// ---------------------------------------------------------------- first tick

void LoadingComponent::onFirstTick() {
    prepareAudio();
    screenTexture();
    buildStyles();
}

// Reuses an AudioSource already on the object and adds one otherwise; with no clip set, the
// object's audio is left alone.
void LoadingComponent::prepareAudio() {
    if (!loadingAudio) return;
    AudioSource* source = object().get<AudioSource>();
    if (!source) source = object().add<AudioSource>();
    source->loop = true;
    // The sound is meant to begin with the load, from playLoadingAudio, rather than with the
    // scene.
    source->playAtStart = false;
    source->clip = loadingAudio;
}

// Finds the ScreenTexture or adds it on demand, so coverScreen does not depend on the first tick
// having run.
ScreenTexture& LoadingComponent::screenTexture() {
    ScreenTexture* screen = object().get<ScreenTexture>();
    return screen ? *screen : *object().add<ScreenTexture>();
}

// Copies the fields into the styles once: style for the filled part, textStyle for caption and
// percentage, emptyStyle for the bar beneath. A field changed after the first tick does not reach
// them.
void LoadingComponent::buildStyles() {
    style = GuiStyle{};
    style.background = loadingBarImage;
    style.alignment = TextAlignment::middleCenter;
    style.textColor = loadingTextColor;
    // The enumerators count from 0 in their declared order, so BoldAndItalic is passed on as 3;
    // reordering them would change the number.
    style.fontStyle = int(loadingTextFont);
    style.fontSize = loadingTextSize;

    textStyle = GuiStyle{};
    textStyle.alignment = TextAlignment::middleCenter;
    textStyle.fontStyle = int(loadingTextFont);
    textStyle.textColor = loadingTextColor;
    textStyle.fontSize = loadingTextSize;
    textStyle.font = fontType;

    emptyStyle = GuiStyle{};
    emptyStyle.background = emptyBarImage;
}

// ---------------------------------------------------------------- the load

// One screen, one load: a second click, or the click-to-continue on a screen
// kept into the next scene, must not start the load again.
void LoadingComponent::LoadNextLevel() {
    if (asy) return;
    // Only the object's place and scale in the scene change here. The bar stays where it is,
    // because barArea works from loadingBarPosition and the screen size.
    object().setPosition(kOutOfView);
    object().setLocalScale(kNoScale);
    coverScreen();
    playLoadingAudio();
    // Has to come before the load starts, or the scene change could take this object away, and
    // with it the bar and the removal step.
    World::get().keepAcrossLoads(&object());
    asy = World::get().loadSceneInBackground(levelName);
}

void LoadingComponent::coverScreen() {
    ScreenTexture& screen = screenTexture();
    // Takes the screen size once, when the load starts; onGui asks for it again on each pass.
    screen.pixelInset = {0.0f, 0.0f, float(App::screenWidth()), float(App::screenHeight())};
    screen.texture = backgroundImage;
}

void LoadingComponent::playLoadingAudio() {
    if (!loadingAudio) return;
    if (AudioSource* source = object().get<AudioSource>()) source->play();
}

void LoadingComponent::onFrameTick() {
    // Fractions are pulled back into the screen on every tick: -0.2 becomes 0 and 1.3 becomes 1.
    // Raw pixel positions are left as they are.
    if (normalized) {
        loadingBarPosition.x = clamp01(loadingBarPosition.x);
        loadingBarPosition.y = clamp01(loadingBarPosition.y);
    }
    removeOnceLoaded();
}

// Polled from onFrameTick. The ticks go on during the startDelay seconds, so removalRequested_
// keeps them from asking for the destruction again.
void LoadingComponent::removeOnceLoaded() {
    if (!asy || !asy->done || removalRequested_) return;
    removalRequested_ = true;
    World::get().destroy(&object(), startDelay);
}

// ---------------------------------------------------------------- drawing

// The background is drawn in the pass as well, over the GUI of the scene
// below: the old one while loading, the new one for its last startDelay
// seconds, so that no button of either shows through under the bar.
void LoadingComponent::onGui() {
    // Also protects the helpers below, since drawCaption and progress dereference asy without a
    // test.
    if (!asy) return;
    gui::texture({0.0f, 0.0f, float(App::screenWidth()), float(App::screenHeight())}, backgroundImage);
    const Rect bar = barArea();
    drawCaption(bar);
    drawBar(bar);
    if (showProgressPercentage) drawPercentage(bar);
}

// The bar spans the screen with a margin of its x on both sides.
Rect LoadingComponent::barArea() const {
    // On a screen 1000 pixels wide, a normalized x of 0.1 gives x = 100 and a width of 1000 - 200
    // = 800; at 0.5 the width is down to 0. The height is in pixels in both modes.
    const float width = float(App::screenWidth());
    const float x = normalized ? loadingBarPosition.x * width : loadingBarPosition.x;
    const float y = normalized ? loadingBarPosition.y * float(App::screenHeight()) : loadingBarPosition.y;
    return {x, y, width - 2.0f * x, loadingBarHeight};
}

// Needs asy to be set. A finished load counts as exactly 1, whatever progress it last reported, so
// the bar is full while the screen waits out startDelay.
float LoadingComponent::progress() const { return asy->done ? 1.0f : asy->progress; }

void LoadingComponent::drawCaption(const Rect& bar) {
    // The gap is 20 pixels only for raw positions during the load. When that load is done it
    // becomes 50, so the caption moves up by 30 pixels.
    const float above = !normalized && !asy->done ? kRawCaptionAbove : kCaptionAbove;
    const float x = float(App::screenWidth() / 2);
    gui::label({x, bar.y - above, kCaptionSize, kCaptionSize}, loadingText, &textStyle);
}

void LoadingComponent::drawBar(const Rect& bar) {
    // The empty bar is drawn over the full area first, so that the filled part lies on top of it.
    gui::box(bar, "", &emptyStyle);
    gui::box({bar.x, bar.y, bar.width * progress(), bar.height}, "", &style);
}

void LoadingComponent::drawPercentage(const Rect& bar) {
    // A progress of 0.456 gives 45.6 and shows 46%. Ties go to the even number, so 0.125 gives
    // 12.5 and shows 12%.
    const std::string percentage = formatWhole(roundHalfToEven(double(progress()) * kPercent)) + kPercentSign;
    gui::label(bar, percentage, &textStyle);
}
