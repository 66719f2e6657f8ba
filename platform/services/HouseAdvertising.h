#pragma once
// The offline provider of the windowed game: our own house advertisements,
// drawn with our GUI by a HouseAdScreen on an object kept across loads. A
// card is ready whenever the service is initialised and no other card is up;
// a rewarded card reports completed when it ran its full time, not when it
// was skipped.
#include <string>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/services/Advertising.h"

class HouseAdScreen;

class HouseAdvertising : public AdvertisingSetup {
public:
    static constexpr const char* kAdvertiser = "house";
    static constexpr const char* kScreenObjectName = "House ads";

    explicit HouseAdvertising(bool debugBuild = false) : debug_(debugBuild) {}

    void showBanner() override;
    bool interstitialReady() const override;
    void showInterstitial() override;
    bool rewardedReady() const override;
    void showRewarded(RewardedClosed closed) override;
    bool debug() const override { return debug_; }
    void debugWrite(std::string text) override;

    // The screen now drawing, if any (it goes with a restart of the world).
    HouseAdScreen* screen() const { return screen_.get(); }

private:
    bool cardReady() const;
    HouseAdScreen& ensureScreen();

    bool debug_;
    Ref<HouseAdScreen> screen_;
};
