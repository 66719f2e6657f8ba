/*
 * Passes the service's calls on to a HouseAdScreen, which is made when something first has to be
 * drawn; asking whether a card is ready does not make one.
 */
#include "platform/services/HouseAdvertising.h"

#include <utility>

#include "platform/core/World.h"
#include "platform/services/HouseAdScreen.h"

// Unlike the cards, a banner does not depend on initialise having been called.
void HouseAdvertising::showBanner() { ensureScreen().showBanner(); }

bool HouseAdvertising::cardReady() const {
    return initialised() && (!screen_ || screen_->card() == HouseAdScreen::Card::None);
}

bool HouseAdvertising::interstitialReady() const { return cardReady(); }

bool HouseAdvertising::rewardedReady() const { return cardReady(); }

void HouseAdvertising::showInterstitial() {
    if (cardReady()) ensureScreen().showCard(HouseAdScreen::Card::Interstitial);
}

void HouseAdvertising::showRewarded(RewardedClosed closed) {
    if (!cardReady()) return;
    // The screen reports only whether the card completed, so this wrapper adds the advertiser. It
    // owns the caller's callback, which has to outlive this call.
    ensureScreen().showCard(HouseAdScreen::Card::Rewarded, [closed = std::move(closed)](bool completed) {
        if (closed) closed(completed, kAdvertiser);
    });
}

void HouseAdvertising::debugWrite(std::string text) { ensureScreen().showDebugText(std::move(text)); }

// Made on first use and kept across scene loads; a restart of the world ends
// it, and the next show makes a new one.
HouseAdScreen& HouseAdvertising::ensureScreen() {
    if (!screen_) {
        World& world = World::get();
        SceneObject* holder = world.createObject(kScreenObjectName);
        world.keepAcrossLoads(holder);
        screen_ = holder->add<HouseAdScreen>();
    }
    return *screen_;
}
