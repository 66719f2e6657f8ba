#include "platform/services/Advertising.h"

#include "platform/core/Clock.h"
#include "platform/core/EnginePart.h"
#include "platform/services/AdRecord.h"

namespace {

// Filled while the engine runs: its assembly installs the headless provider
// at start (the front end may swap in another) and removes the one in use at stop.
std::unique_ptr<AdvertisingService>& slot() {
    static std::unique_ptr<AdvertisingService> service;
    return service;
}

}  // namespace

AdvertisingService& AdvertisingService::instance() {
    if (!slot()) engineNotRunning("AdvertisingService");
    return *slot();
}

void AdvertisingService::remove() { slot().reset(); }

void AdvertisingService::setInstance(std::unique_ptr<AdvertisingService> service) {
    slot() = service ? std::move(service) : std::make_unique<NoAdvertising>();
}

// ---------------------------------------------------------------- headless

HeadlessAdvertising::HeadlessAdvertising() { World::get().addSubsystem(this); }

HeadlessAdvertising::~HeadlessAdvertising() { World::get().removeSubsystem(this); }

void HeadlessAdvertising::showBanner() { recordShow("banner"); }

bool HeadlessAdvertising::interstitialReady() const { return AdRecord::instance().interstitialReady; }

void HeadlessAdvertising::showInterstitial() {
    if (interstitialReady()) recordShow("interstitial");
}

bool HeadlessAdvertising::rewardedReady() const { return AdRecord::instance().rewardedReady; }

void HeadlessAdvertising::showRewarded(RewardedClosed closed) {
    if (!rewardedReady()) return;
    recordShow("rewarded");
    openVideos_.push_back({std::move(closed), Clock::frameCount()});
}

bool HeadlessAdvertising::debug() const { return AdRecord::instance().debug; }

void HeadlessAdvertising::recordShow(const char* kind) { AdRecord::instance().add({kind, Clock::frameCount()}); }

// Videos shown in an earlier frame, or between frames, close now. A callback
// may show another video; that one closes a frame later.
void HeadlessAdvertising::frameStart() {
    const std::uint64_t frame = Clock::frameCount();
    std::vector<OpenVideo> closing;
    std::erase_if(openVideos_, [&](OpenVideo& v) {
        if (v.shownInFrame >= frame) return false;
        closing.push_back(std::move(v));
        return true;
    });
    for (OpenVideo& v : closing)
        if (v.closed) v.closed(true, kAdvertiser);
}

// A restart ends all program state: the callbacks would reach objects that
// are gone. Consent stays recorded, as a device remembers it.
void HeadlessAdvertising::reset() {
    openVideos_.clear();
    forgetInitialisation();
    debugLines_.clear();
}
