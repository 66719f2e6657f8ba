#pragma once
// What the offline house-ads provider draws, with our GUI, over the game: a
// banner strip at the bottom, and one full-screen card at a time (an
// interstitial or a rewarded video). A card closes by its button or after
// its time, counted in real time so that a stopped game clock cannot hold it.
// Lives on an object kept across scene loads.
#include <functional>
#include <string>

#include "platform/core/Component.h"

class HouseAdScreen : public Component {
public:
    enum class Card { None, Interstitial, Rewarded };
    // completed: the card ran its full time rather than being closed early.
    using Closed = std::function<void(bool completed)>;

    static constexpr float kInterstitialSeconds = 5.0f;
    static constexpr float kRewardedSeconds = 5.0f;
    static constexpr float kDebugTextSeconds = 4.0f;

    static void describe(ClassBuilder<HouseAdScreen>& c);

    void showBanner() { bannerShown_ = true; }
    bool bannerShown() const { return bannerShown_; }
    // Replaces nothing: a card already up stays and the new one is dropped.
    bool showCard(Card card, Closed closed = {});
    Card card() const { return card_; }
    float cardSecondsLeft() const { return secondsLeft_; }
    void showDebugText(std::string text);

    void onFrameTick() override;
    void onGui() override;

private:
    void closeCard(bool completed);
    void drawBanner();
    void drawCard();
    void drawDebugText();

    bool bannerShown_ = false;
    Card card_ = Card::None;
    Closed closed_;
    float secondsLeft_ = 0.0f;
    std::string debugText_;
    float debugSecondsLeft_ = 0.0f;
};
