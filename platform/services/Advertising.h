#pragma once
// The advertising service, reached through one shared instance. The game
// only asks whether an advertisement is ready and asks for it to be shown;
// it never waits for one. The headless provider is the default.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/World.h"

class AdvertisingService {
public:
    // completed: watched to the end; advertiser: the network that served it.
    using RewardedClosed = std::function<void(bool completed, std::string advertiser)>;

    virtual ~AdvertisingService() = default;

    virtual bool consentWasSet() const = 0;
    virtual void setConsent(bool given) = 0;
    virtual void initialise() = 0;
    virtual void initialiseVideoNetwork(std::string gameId) = 0;
    // A standard banner at the bottom of the screen.
    virtual void showBanner() = 0;
    virtual bool interstitialReady() const = 0;
    // Shown over the game; the caller carries on at once.
    virtual void showInterstitial() = 0;
    virtual bool rewardedReady() const = 0;
    // `closed` runs when the video closes. A caller that may be destroyed by
    // then must check its own references inside it.
    virtual void showRewarded(RewardedClosed closed) = 0;
    virtual bool debug() const = 0;
    virtual void debugWrite(std::string text) = 0;

    static AdvertisingService& instance();
    // Null installs NoAdvertising.
    static void setInstance(std::unique_ptr<AdvertisingService> service);
    // The engine's stop: the provider in use goes.
    static void remove();
};

// What every provider keeps of the game's set-up calls: consent, and whether
// it and the video network were initialised.
class AdvertisingSetup : public AdvertisingService {
public:
    bool consentWasSet() const override { return consentSet_; }
    void setConsent(bool given) override {
        consentSet_ = true;
        consentGiven_ = given;
    }
    void initialise() override { initialised_ = true; }
    void initialiseVideoNetwork(std::string gameId) override { videoGameId_ = std::move(gameId); }

    bool consentGiven() const { return consentGiven_; }
    bool initialised() const { return initialised_; }
    const std::string& videoGameId() const { return videoGameId_; }

protected:
    // A restart forgets the initialisation; consent stays, as a device remembers it.
    void forgetInitialisation() {
        initialised_ = false;
        videoGameId_.clear();
    }

private:
    bool consentSet_ = false;
    bool consentGiven_ = false;
    bool initialised_ = false;
    std::string videoGameId_;
};

// A build without advertisements: nothing is ever ready, shows do nothing.
class NoAdvertising : public AdvertisingSetup {
public:
    void showBanner() override {}
    bool interstitialReady() const override { return false; }
    void showInterstitial() override {}
    bool rewardedReady() const override { return false; }
    void showRewarded(RewardedClosed) override {}
    bool debug() const override { return false; }
    void debugWrite(std::string) override {}
};

// Readiness and the debug flag come from AdRecord (set by the scenario);
// every show made while ready, and every banner, is recorded there. A
// rewarded video closes, completed, at the start of the next frame.
class HeadlessAdvertising : public AdvertisingSetup, private EngineSubsystem {
public:
    static constexpr const char* kAdvertiser = "headless";

    HeadlessAdvertising();
    ~HeadlessAdvertising() override;

    void showBanner() override;
    bool interstitialReady() const override;
    void showInterstitial() override;
    bool rewardedReady() const override;
    void showRewarded(RewardedClosed closed) override;
    bool debug() const override;
    // Kept here rather than in the log, which holds only the game's lines and engine errors.
    void debugWrite(std::string text) override { debugLines_.push_back(std::move(text)); }

    const std::vector<std::string>& debugLines() const { return debugLines_; }

private:
    struct OpenVideo {
        RewardedClosed closed;
        std::uint64_t shownInFrame;
    };

    void frameStart() override;
    void reset() override;
    void recordShow(const char* kind);

    std::vector<std::string> debugLines_;
    std::vector<OpenVideo> openVideos_;
};
