// The headless advertising provider: shows counted when ready, rewarded videos.
#include "tests/support/MediaTestWorld.h"

namespace {

// ---------------------------------------------------------------- advertising

TEST_F(MediaTest, HeadlessRewardedVideoClosesAtTheStartOfTheNextFrame) {
    // Must be set before the show: a rewarded video that is not ready is neither recorded nor
    // reported back.
    AdRecord::instance().rewardedReady = true;
    int calls = 0;
    bool completed = false;
    std::string advertiser;
    runFrames(1);
    // The callback writes to locals by reference, so the frame that delivers it has to run before
    // the test returns.
    AdvertisingService::instance().showRewarded([&](bool done, std::string who) {
        ++calls;
        completed = done;
        advertiser = std::move(who);
    });
    EXPECT_EQ(calls, 0) << "still showing";
    runFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(advertiser, "headless");
    // Further frames must not deliver the same closing twice.
    runFrames(2);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(AdRecord::instance().shows().size(), 1u);
    EXPECT_EQ(AdRecord::instance().shows()[0].kind, "rewarded");
}

struct AdCase {
    const char* what;
    bool interstitialReady;
    bool rewardedReady;
    // What one call of each kind records, before the second interstitial is added.
    std::vector<std::string> recorded;
};

TEST_F(MediaTest, HeadlessShowsCountOnlyWhenReadyExceptBanners) {
    const std::vector<AdCase> cases = {
        {"nothing ready", false, false, {"banner"}},
        {"interstitial ready", true, false, {"banner", "interstitial"}},
        {"both ready", true, true, {"banner", "interstitial", "rewarded"}},
    };
    for (const AdCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Shows pile up in a shared record, so each case starts by emptying it.
        AdRecord::instance().clear();
        AdRecord::instance().interstitialReady = c.interstitialReady;
        AdRecord::instance().rewardedReady = c.rewardedReady;
        AdvertisingService& ads = AdvertisingService::instance();
        EXPECT_EQ(ads.interstitialReady(), c.interstitialReady);
        EXPECT_EQ(ads.rewardedReady(), c.rewardedReady);
        bool called = false;
        ads.showBanner();
        ads.showInterstitial();
        ads.showRewarded([&](bool, std::string) { called = true; });
        ads.showInterstitial();  // readiness is not used up
        // The callback refers to this iteration's flag, and this frame delivers it while the flag
        // still exists.
        runFrames(1);
        EXPECT_EQ(called, c.rewardedReady);
        std::vector<std::string> kinds;
        for (const AdShow& show : AdRecord::instance().shows()) kinds.push_back(show.kind);
        std::vector<std::string> expected = c.recorded;
        // The second interstitial call comes last, so with both ready the list is banner,
        // interstitial, rewarded, interstitial.
        if (c.interstitialReady) expected.push_back("interstitial");
        EXPECT_EQ(kinds, expected);
    }
}

TEST_F(MediaTest, NoAdvertisingIsNeverReady) {
    // Raises both headless flags to show that NoAdvertising pays them no attention.
    AdRecord::instance().interstitialReady = AdRecord::instance().rewardedReady = true;
    AdvertisingService::setInstance(std::make_unique<NoAdvertising>());
    // Fetched after the swap, since a reference taken earlier would point to the replaced
    // provider.
    AdvertisingService& ads = AdvertisingService::instance();
    bool called = false;
    EXPECT_FALSE(ads.interstitialReady());
    EXPECT_FALSE(ads.rewardedReady());
    ads.showBanner();
    ads.showRewarded([&](bool, std::string) { called = true; });
    runFrames(2);
    EXPECT_FALSE(called);
    EXPECT_TRUE(AdRecord::instance().shows().empty());
    // The provider is shared by the whole process, so the headless one is put back for later
    // tests.
    AdvertisingService::setInstance(std::make_unique<HeadlessAdvertising>());
}

}  // namespace
