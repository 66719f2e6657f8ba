// Messages sent by a name resolved once reach exactly what the same name as
// text reaches, class by class, including classes met after the first send.
#include <gtest/gtest.h>

#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/base/Log.h"

namespace {

class Gong : public Component {
public:
    static void describe(ClassBuilder<Gong>& c) {
        c.op<&Gong::Strike>("Strike");
        c.op<&Gong::Mute>("Mute");
    }
    float struck = 0.0f;
    int muted = 0;
    void Strike(float force) { struck += force; }
    void Mute() { ++muted; }
};
REGISTER_COMPONENT(Gong);

class Bell : public Component {
public:
    static void describe(ClassBuilder<Bell>& c) { c.op<&Bell::Strike>("Strike"); }
    int rung = 0;
    void Strike(int times) { rung += times; }
};
REGISTER_COMPONENT(Bell);

class Cushion : public Component {
public:
    static void describe(ClassBuilder<Cushion>&) {}
};
REGISTER_COMPONENT(Cushion);

class MessageNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.reset();
        Log::instance().clear();
    }
    void TearDown() override { world.reset(); }
    World& world = World::get();
};

TEST_F(MessageNameTest, ReachesEachClassesOwnHandlerLikeTheTextName) {
    static const MessageName kStrike("Strike");
    SceneObject* o = world.createObject("Tower");
    auto* cushion = o->add<Cushion>();
    auto* gong = o->add<Gong>();
    auto* bell = o->add<Bell>();
    (void)cushion;
    EXPECT_TRUE(sendMessage(*o, kStrike, 2.5f));
    EXPECT_TRUE(sendMessage(*o, "Strike", 2.5f));
    EXPECT_FLOAT_EQ(gong->struck, 5.0f);
    EXPECT_EQ(bell->rung, 4);  // 2.5 truncated, twice
    // Same text, same name.
    EXPECT_EQ(MessageName("Strike").id(), kStrike.id());
    EXPECT_NE(MessageName("Mute").id(), kStrike.id());
}

TEST_F(MessageNameTest, UnansweredNamesReachNothingAndARequiredOneSaysSo) {
    static const MessageName kHum("Hum");
    SceneObject* o = world.createObject("Quiet");
    o->add<Cushion>();
    EXPECT_FALSE(sendMessage(*o, kHum));
    EXPECT_TRUE(Log::instance().lines().empty());
    EXPECT_FALSE(sendMessage(*o, kHum, {}, Receiver::Required));
    ASSERT_EQ(Log::instance().lines().size(), 1u);
    EXPECT_NE(Log::instance().lines().front().find("\"Hum\""), std::string::npos);
}

TEST_F(MessageNameTest, UpwardsAndBroadcastFollowTheHierarchy) {
    static const MessageName kMute("Mute");
    SceneObject* top = world.createObject("Top");
    SceneObject* middle = world.createObject("Middle");
    SceneObject* bottom = world.createObject("Bottom");
    middle->setParent(top);
    bottom->setParent(middle);
    auto* g1 = top->add<Gong>();
    auto* g2 = middle->add<Gong>();
    auto* g3 = bottom->add<Gong>();
    sendUpwards(*middle, kMute);
    broadcastMessage(*middle, kMute);
    EXPECT_EQ(g1->muted, 1);
    EXPECT_EQ(g2->muted, 2);
    EXPECT_EQ(g3->muted, 1);
    bottom->setActive(false);
    broadcastMessage(*top, kMute);
    EXPECT_EQ(g3->muted, 1);  // inactive objects hear nothing
}

}  // namespace
