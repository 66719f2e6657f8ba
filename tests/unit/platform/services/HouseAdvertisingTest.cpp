// The offline house-ads provider: readiness, the cards it draws with our GUI,
// how they close, and choosing a provider by name.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/gui/GuiRecord.h"
#include "platform/services/Advertising.h"
#include "platform/services/AdvertisingProvider.h"
#include "platform/services/HouseAdScreen.h"
#include "platform/services/HouseAdvertising.h"
#include "platform/base/Log.h"

namespace {

// Shows house ads in a headless world and checks them through what the GUI recorder saw drawn. The
// fixture initialises one HouseAdvertising on a 1920 x 1080 screen; tests ask it for a card,
// banner or debug text, then run frames so that it is drawn, timed and closed. drawn() looks up a
// control in the last recorded pass, and click() presses one and runs the frame that handles it.
// Rewarded results arrive in a Closing, which counts calls so that a missing or repeated callback
// shows up.
constexpr double kFrame = 1.0 / 60.0;

struct Closing {
    int calls = 0;
    bool completed = false;
    std::string advertiser;
};

class HouseAdvertisingTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::get().reset();
        Log::instance().clear();
        App::setScreenSize(1920, 1080);
        house.initialise();
    }
    void TearDown() override {
        // Build scenes are cleared separately from the reset, so that those added by the banner
        // test do not linger.
        World::get().reset();
        World::get().clearBuildScenes();
        // The test that chooses providers by name replaces the shared instance; this restores the
        // headless one.
        AdvertisingService::setInstance(std::make_unique<HeadlessAdvertising>());
        Log::instance().clear();
    }

    static void runSeconds(double seconds) {
        // The tiny margin absorbs rounding in the repeated sum, so that 1 s is 60 frames and not
        // sometimes 61.
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame) World::get().runFrame(kFrame);
    }
    // Gives null when the last pass did not draw it. Use the result before running another frame,
    // which records a new pass.
    static const GuiDrawCall* drawn(const std::string& kind, const std::string& text) {
        for (const GuiDrawCall& call : GuiRecord::instance().lastPass())
            if (call.kind == kind && call.text == text) return &call;
        return nullptr;
    }
    // The button must have been drawn by an earlier frame, since its position comes from the last
    // pass. The assertion leaves only this helper, so the calling test goes on after a failure.
    static void click(const std::string& buttonText) {
        const GuiDrawCall* button = drawn("button", buttonText);
        ASSERT_NE(button, nullptr) << buttonText;
        GuiRecord::instance().queueClick(GuiRecord::screenCentre(*button));
        World::get().runFrame(kFrame);
    }
    // The callback keeps a reference, so the Closing must live until the card has closed or been
    // dropped.
    HouseAdvertising::RewardedClosed recordInto(Closing& closing) {
        return [&closing](bool completed, std::string advertiser) {
            ++closing.calls;
            closing.completed = completed;
            closing.advertiser = std::move(advertiser);
        };
    }

    HouseAdvertising house;
};

TEST_F(HouseAdvertisingTest, CardsAreReadyOnceInitialisedAndWhileNoneIsUp) {
    // A provider that was never initialised, in contrast to the fixture's own.
    HouseAdvertising fresh;
    EXPECT_FALSE(fresh.interstitialReady());
    EXPECT_FALSE(fresh.rewardedReady());

    EXPECT_TRUE(house.interstitialReady());
    house.showInterstitial();
    // One card blocks both kinds, as they share the single screen.
    EXPECT_FALSE(house.interstitialReady());
    EXPECT_FALSE(house.rewardedReady());
    Closing closing;
    house.showRewarded(recordInto(closing));
    // Long enough for the interstitial to time out, so a queued rewarded card would have had its
    // turn by now.
    runSeconds(HouseAdScreen::kInterstitialSeconds + 1.0);
    EXPECT_EQ(closing.calls, 0) << "a rewarded video asked for while a card was up is not shown";
    EXPECT_TRUE(house.rewardedReady());
}

TEST_F(HouseAdvertisingTest, ARewardedCardRunsOnRealTimeThenReportsCompleted) {
    // Stops scaled game time. The card must still run down, or an ad shown in a paused game would
    // never end.
    Clock::setTimeScale(0.0f);
    Closing closing;
    house.showRewarded(recordInto(closing));
    World::get().runFrame(kFrame);
    ASSERT_NE(drawn("button", "Skip"), nullptr);
    EXPECT_NE(drawn("box", "THICKET - thank you for playing."), nullptr);
    // Stops about half a second early, so the next second carries the card past its end.
    runSeconds(HouseAdScreen::kRewardedSeconds - 0.5);
    EXPECT_EQ(closing.calls, 0);
    runSeconds(1.0);
    EXPECT_EQ(closing.calls, 1);
    EXPECT_TRUE(closing.completed);
    EXPECT_EQ(closing.advertiser, "house");
    // The last recorded pass may still hold the card, so one more frame is drawn before looking
    // for its button.
    World::get().runFrame(kFrame);
    EXPECT_EQ(drawn("button", "Skip"), nullptr);
    EXPECT_EQ(closing.calls, 1);
}

TEST_F(HouseAdvertisingTest, SkippingARewardedCardReportsNotCompleted) {
    Closing closing;
    house.showRewarded(recordInto(closing));
    World::get().runFrame(kFrame);
    click("Skip");
    // Skipping still calls back, exactly once; only the completed flag tells it apart from
    // watching to the end.
    EXPECT_EQ(closing.calls, 1);
    EXPECT_FALSE(closing.completed);
    EXPECT_TRUE(house.rewardedReady());
}

TEST_F(HouseAdvertisingTest, AnInterstitialClosesByItsButtonOrByItself) {
    house.showInterstitial();
    World::get().runFrame(kFrame);
    click("Close");
    World::get().runFrame(kFrame);
    EXPECT_EQ(drawn("button", "Close"), nullptr);

    house.showInterstitial();
    // No click this time: the card has to close on its own timer.
    runSeconds(HouseAdScreen::kInterstitialSeconds + 0.1);
    EXPECT_EQ(drawn("button", "Close"), nullptr);
    EXPECT_TRUE(house.interstitialReady());
}

TEST_F(HouseAdvertisingTest, TheBannerSitsAtTheBottomAcrossSceneLoads) {
    auto first = SceneLoader::loadText(R"({"scene": "First", "objects": []})", "first.json");
    auto second = SceneLoader::loadText(R"({"scene": "Second", "buildIndex": 1, "objects": []})", "second.json");
    World::get().addBuildScene(first);
    World::get().addBuildScene(second);
    World::get().startScene(*first);
    // Shown while First is running, so the banner has to survive the change to Second.
    house.showBanner();
    World::get().loadScene("Second");
    World::get().runFrame(kFrame);
    World::get().runFrame(kFrame);
    // Makes sure the load really happened; otherwise the banner would not have been tested across
    // scenes.
    ASSERT_EQ(World::get().sceneName(), "Second");
    const GuiDrawCall* closeButton = drawn("button", "x");
    ASSERT_NE(closeButton, nullptr);
    // The banner is 90 high, so on a 1080 screen its top edge, and the button's, is at 990.
    EXPECT_FLOAT_EQ(closeButton->rect.y, 1080.0f - 90.0f);
    click("x");
    World::get().runFrame(kFrame);
    EXPECT_EQ(drawn("button", "x"), nullptr);
}

TEST_F(HouseAdvertisingTest, ARestartEndsTheScreenAndItsPendingCallback) {
    Closing closing;
    house.showRewarded(recordInto(closing));
    ASSERT_NE(house.screen(), nullptr);
    // The reset destroys the screen while its callback is pending. The provider must then report
    // no screen, not a stale one, and be ready again.
    World::get().reset();
    EXPECT_EQ(house.screen(), nullptr);
    EXPECT_TRUE(house.rewardedReady());
    house.showInterstitial();
    EXPECT_NE(house.screen(), nullptr);
    // Outlasts the rewarded card's full time, so a callback that had survived the reset would have
    // fired.
    runSeconds(HouseAdScreen::kRewardedSeconds + 1.0);
    EXPECT_EQ(closing.calls, 0);
}

TEST_F(HouseAdvertisingTest, DebugTextShowsForAFewSeconds) {
    house.debugWrite("Closed rewarded from: house -> Completed true");
    World::get().runFrame(kFrame);
    EXPECT_NE(drawn("label", "Closed rewarded from: house -> Completed true"), nullptr);
    runSeconds(HouseAdScreen::kDebugTextSeconds + 0.1);
    EXPECT_EQ(drawn("label", "Closed rewarded from: house -> Completed true"), nullptr);
}

TEST_F(HouseAdvertisingTest, AProviderIsChosenByName) {
    struct Case {
        const char* name;
        bool accepted;
        bool readyOnceInitialised;
    };
    // Being accepted and being ready are separate: none never has an ad, and headless follows
    // flags that this test leaves alone.
    const std::vector<Case> cases = {{"none", true, false}, {"house", true, true}, {"headless", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(chooseAdvertisingProvider(c.name));
        // Choosing a provider does not make it ready; the house cards also need this call.
        AdvertisingService::instance().initialise();
        EXPECT_EQ(AdvertisingService::instance().interstitialReady(), c.readyOnceInitialised);
    }
    AdvertisingService* before = &AdvertisingService::instance();
    EXPECT_FALSE(chooseAdvertisingProvider("cloud"));
    // An unknown name must leave the current provider in place, the very same object.
    EXPECT_EQ(&AdvertisingService::instance(), before);
    // The single line also shows that the three accepted names logged nothing.
    ASSERT_EQ(Log::instance().lines().size(), 1u);
    EXPECT_NE(Log::instance().lines().front().find("unknown advertising provider \"cloud\""), std::string::npos);

    setAdvertisingGameId("thicket-house");
    EXPECT_EQ(advertisingGameId(), "thicket-house");
}

}  // namespace
