/*
 * Holds the state of a banner, one timed card and a line of debug text, and draws whichever are
 * up. showCard fills the card slot and starts its countdown; onFrameTick runs that countdown and
 * onGui draws from the same fields. Both the timeout and the card's button end in closeCard, which
 * frees the slot and tells the callback whether the full time ran.
 */
#include "platform/services/HouseAdScreen.h"

#include <cmath>
#include <utility>

#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/gui/Gui.h"
#include "platform/base/TextFormat.h"

namespace {

constexpr float kBannerHeight = 90.0f;
constexpr float kBannerButtonWidth = 60.0f;
constexpr float kCardMargin = 120.0f;
constexpr float kButtonWidth = 200.0f;
constexpr float kButtonHeight = 60.0f;
constexpr float kTextHeight = 80.0f;
constexpr float kDebugWidth = 900.0f;
constexpr float kDebugHeight = 40.0f;
constexpr const char* kBannerText = "THICKET - six jungle missions. Tell your friends!";
constexpr const char* kBannerClose = "x";
constexpr const char* kInterstitialText = "THICKET - new missions are coming to the jungle.";
constexpr const char* kRewardedText = "THICKET - thank you for playing.";
constexpr const char* kClose = "Close";
constexpr const char* kSkip = "Skip";

}  // namespace

void HouseAdScreen::describe(ClassBuilder<HouseAdScreen>&) {}
REGISTER_COMPONENT(HouseAdScreen);

bool HouseAdScreen::showCard(Card card, Closed closed) {
    // A refused card's callback is dropped without being called, so a caller that needs it to run
    // must look at the result.
    if (card == Card::None || card_ != Card::None) return false;
    card_ = card;
    closed_ = std::move(closed);
    secondsLeft_ = card == Card::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
    return true;
}

void HouseAdScreen::showDebugText(std::string text) {
    debugText_ = std::move(text);
    debugSecondsLeft_ = kDebugTextSeconds;
}

void HouseAdScreen::onFrameTick() {
    const float elapsed = Clock::unscaledDeltaTime();
    // Counted before the early return below, so that debug text also expires while no card is up.
    if (debugSecondsLeft_ > 0.0f) debugSecondsLeft_ -= elapsed;
    if (card_ == Card::None) return;
    secondsLeft_ -= elapsed;
    // A card of 5 seconds with frames of 0.5 reaches 0 on the tenth tick and closes as completed.
    if (secondsLeft_ <= 0.0f) closeCard(true);
}

// The callback may show the next card, so the state is cleared first.
void HouseAdScreen::closeCard(bool completed) {
    Closed closed = std::move(closed_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    closed_ = {};
    card_ = Card::None;
    secondsLeft_ = 0.0f;
    if (closed) closed(completed);
}

void HouseAdScreen::onGui() {
    if (bannerShown_) drawBanner();
    if (card_ != Card::None) drawCard();
    if (debugSecondsLeft_ > 0.0f) drawDebugText();
}

void HouseAdScreen::drawBanner() {
    const float width = float(App::screenWidth());
    const float top = float(App::screenHeight()) - kBannerHeight;
    gui::box({0.0f, top, width, kBannerHeight}, kBannerText);
    if (gui::button({width - kBannerButtonWidth, top, kBannerButtonWidth, kBannerHeight}, kBannerClose))
        bannerShown_ = false;
}

void HouseAdScreen::drawCard() {
    const float width = float(App::screenWidth());
    const float height = float(App::screenHeight());
    // On a 1280 by 720 screen the card is 1040 by 480 at (120, 120), and its button lies at (540,
    // 480), which leaves 60 between the button and the card's lower edge.
    const Rect card{kCardMargin, kCardMargin, width - 2 * kCardMargin, height - 2 * kCardMargin};
    const bool rewarded = card_ == Card::Rewarded;
    gui::box(card, rewarded ? kRewardedText : kInterstitialText);
    // Rounded up, so that 4.2 seconds left reads 5 and the count does not show 0 while time
    // remains.
    const int seconds = int(std::ceil(std::fmax(secondsLeft_, 0.0f)));
    gui::label({card.x, card.y + card.height / 2, card.width, kTextHeight}, formatWhole(seconds));
    const Rect button{card.x + (card.width - kButtonWidth) / 2, card.y + card.height - 2 * kButtonHeight, kButtonWidth,
                      kButtonHeight};
    // Kept last, because closeCard resets the card and its timer, and its callback may already put
    // up another card.
    if (gui::button(button, rewarded ? kSkip : kClose)) closeCard(false);
}

void HouseAdScreen::drawDebugText() { gui::label({0.0f, 0.0f, kDebugWidth, kDebugHeight}, debugText_); }
