/*
 * Keeps the score and rank and draws them, together with a hit marker that fades out. Game events
 * come in through DrawCrosshair and addScore, which change the state and play the sounds. The
 * frame tick runs the marker's timer down and copies it into the opacity, and the GUI pass reads
 * the results without changing them. The timer, the score and the rank threshold are the state
 * these paths share.
 */
#include "hud/ScoreManager.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/OneShotAudio.h"
#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/gui/Gui.h"
#include "platform/base/Random.h"
#include "platform/base/TextFormat.h"

namespace {
// Doubles as the starting opacity, because the timer is copied unscaled into alphaHit; a longer
// time would hold the marker at full opacity until the timer fell below 1.
constexpr float kHitMarkerSeconds = 1.0f;
constexpr float kHitSoundVolume = 0.5f;
constexpr float kRankSoundVolume = 1.0f;
constexpr float kMinPitch = 0.95f;
constexpr float kMaxPitch = 1.05f;
constexpr const char* kScoreCaption = " SCORE :";
constexpr const char* kRankCaption = " LVL :";
// Rows measured up from the bottom edge: caption left, number right.
constexpr float kScoreRowFromBottom = 80.0f;
constexpr float kRankRowFromBottom = 110.0f;
constexpr float kCaptionX = 40.0f;
constexpr float kCaptionWidth = 100.0f;
constexpr float kNumberX = 100.0f;
constexpr float kNumberWidth = 160.0f;
constexpr float kRowHeight = 60.0f;
}  // namespace

void ScoreManager::describe(ClassBuilder<ScoreManager>& c) {
    c.field("currentScore", &ScoreManager::currentScore)
        .field("time", &ScoreManager::time)
        .field("hitCrosshairTexture", &ScoreManager::hitCrosshairTexture)
        .field("alphaHit", &ScoreManager::alphaHit)
        .field("hitSound", &ScoreManager::hitSound)
        .field("mySkin", &ScoreManager::mySkin)
        .field("pointsToNextRank", &ScoreManager::pointsToNextRank)
        .field("rank", &ScoreManager::rank)
        .field("rankSound", &ScoreManager::rankSound)
        .op<&ScoreManager::DrawCrosshair>("DrawCrosshair")
        .op<&ScoreManager::addScore>("addScore")
        .op<&ScoreManager::PlayAudioClip>("PlayAudioClip");
}
REGISTER_COMPONENT(ScoreManager);

// A second hit while the marker is still fading restarts it at full opacity.
void ScoreManager::DrawCrosshair() {
    time = kHitMarkerSeconds;
    // Without an audio source on this object the hit is silent, but the marker still shows.
    if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(hitSound, kHitSoundVolume);
}

void ScoreManager::onFrameTick() {
    // Counting stops once the timer is no longer positive, so alphaHit then stays put until the
    // next hit.
    if (time > 0.0f) time -= Clock::deltaTime();
    alphaHit = time;
}

// A score that jumps past the threshold raises the rank once; the next
// threshold is measured from the new score.
void ScoreManager::addScore(int points) {
    currentScore += points;
    if (currentScore >= pointsToNextRank) raiseRank();
}

void ScoreManager::raiseRank() {
    rank += 1;
    PlayAudioClip(rankSound, object().position(), kRankSoundVolume);
    // The whole old threshold is added, so the gaps grow: with 50, a score of 60 sets the next one
    // at 110, and reaching exactly 110 sets it at 220.
    pointsToNextRank = currentScore + pointsToNextRank;
}

AudioSource* ScoreManager::PlayAudioClip(ClipRef clip, Vec3 position, float volume) {
    const float pitch = Random::instance().range(kMinPitch, kMaxPitch);
    SceneObject* holder = playClipAt(std::move(clip), position, volume, pitch);
    // The source returned belongs to the object made for this one sound, not to the manager's own
    // object.
    return holder ? holder->get<AudioSource>() : nullptr;
}

void ScoreManager::onGui() {
    // Both the texts and the marker are hidden while the cursor is free.
    if (!App::cursorLocked()) return;
    drawScore();
    drawHitMarker();
}

void ScoreManager::drawScore() {
    gui::setSkin(mySkin.get());
    const GuiSkin* skin = gui::skin();
    // Calling front() on an empty list is undefined, so a skin with no custom styles gives a null
    // style instead.
    const GuiStyle* numberStyle = skin->customStyles.empty() ? nullptr : &skin->customStyles.front();
    const float screenHeight = float(App::screenHeight());
    const float scoreY = screenHeight - kScoreRowFromBottom;
    // GUI rows count down from the top: at a height of 1080 the score row starts at 1000 and the
    // rank row at 970, 30 pixels above it.
    const float rankY = screenHeight - kRankRowFromBottom;
    gui::label({kCaptionX, scoreY, kCaptionWidth, kRowHeight}, kScoreCaption);
    gui::label({kNumberX, scoreY, kNumberWidth, kRowHeight}, formatWhole(currentScore), numberStyle);
    gui::label({kCaptionX, rankY, kCaptionWidth, kRowHeight}, kRankCaption);
    gui::label({kNumberX, rankY, kNumberWidth, kRowHeight}, formatWhole(rank), numberStyle);
}

void ScoreManager::drawHitMarker() {
    if (!hitCrosshairTexture) return;
    gui::setColor({1.0f, 1.0f, 1.0f, alphaHit});
    const int w = hitCrosshairTexture->width;
    const int h = hitCrosshairTexture->height;
    // Centred on whole pixels: a marker 64 wide on a screen of 1920 starts at 928.
    const float x = float((App::screenWidth() - w) / 2);
    const float y = float((App::screenHeight() - h) / 2);
    gui::texture({x, y, float(w), float(h)}, hitCrosshairTexture);
}
