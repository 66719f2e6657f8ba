// Messages sent by a name resolved once reach exactly what the same name as
// text reaches, class by class, including classes met after the first send.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/base/Log.h"

namespace {

// Records the order in which handlers ran.
std::vector<std::string> heard;

// A virtual handler of a final class: the send calls it directly.
class Drum final : public Component {
public:
    static void describe(ClassBuilder<Drum>& c) { c.op<&Drum::Blow>("Blow"); }
    virtual void Blow(int beats) { heard.push_back("Drum " + std::to_string(beats)); }
};
REGISTER_COMPONENT(Drum);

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

// A virtual handler, overridden by a class that takes this table by inheritance.
class Horn : public Component {
public:
    static void describe(ClassBuilder<Horn>& c) { c.op<&Horn::Blow>("Blow"); }
    virtual void Blow(float) { heard.push_back("Horn"); }
};
REGISTER_COMPONENT(Horn);

class LoudHorn : public Horn {
public:
    static void describe(ClassBuilder<LoudHorn>& c) { c.inherit<Horn>(); }
    void Blow(float loudness) override { heard.push_back("LoudHorn " + std::to_string(int(loudness))); }
};
REGISTER_COMPONENT(LoudHorn);

// Adds another of its kind to its object and removes itself when it hears "Blow".
class Bud : public Component {
public:
    static void describe(ClassBuilder<Bud>& c) { c.op<&Bud::Blow>("Blow"); }
    void Blow() {
        heard.push_back("Bud");
        object().add<Bud>();
        destroySelf();
    }
};
REGISTER_COMPONENT(Bud);

class MessageNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.reset();
        Log::instance().clear();
        heard.clear();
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

// By name and by text: each class's own handler in component order, a derived
// class's override through the inherited table, and only the components
// present when the send began, even when a handler adds and removes some.
TEST_F(MessageNameTest, SendsReachTheComponentsPresentInOrderWithEachClassesOwnHandler) {
    static const MessageName kBlow("Blow");
    const std::function<bool(SceneObject&, float)> sends[] = {
        [](SceneObject& o, float a) { return sendMessage(o, kBlow, a); },
        [](SceneObject& o, float a) { return sendMessage(o, "Blow", a); },
    };
    for (const auto& send : sends) {
        world.reset();
        heard.clear();
        SceneObject* o = world.createObject("Band");
        o->add<Horn>();
        o->add<LoudHorn>();
        o->add<LoudHorn>();
        o->add<Drum>();
        o->add<Horn>();
        o->add<Cushion>();
        o->add<Bud>();
        o->add<Bud>();
        EXPECT_TRUE(send(*o, 3.7f));
        EXPECT_EQ(heard, (std::vector<std::string>{"Horn", "LoudHorn 3", "LoudHorn 3", "Drum 3", "Horn", "Bud", "Bud"}));
        EXPECT_EQ(o->components().size(), 10u);  // two buds added; the two that heard go at the frame's end
        world.runFrame();
        heard.clear();
        send(*o, -1.0f);
        EXPECT_EQ(heard, (std::vector<std::string>{"Horn", "LoudHorn -1", "LoudHorn -1", "Drum -1", "Horn", "Bud", "Bud"}));
    }
}

}  // namespace
