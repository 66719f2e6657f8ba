// Pairs of sleeping bodies: the library leaves them alone, and their reports
// must come out as if it had looked (stays while asleep, an end when a side
// goes or is ignored), built only when someone answers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/RigidBody.h"
#include "tests/support/PhysicsTestWorld.h"

namespace {

constexpr int kFramesToSleep = 200;  // well past two quiet seconds

class PairLog : public Component {
public:
    static void describe(ClassBuilder<PairLog>&) {}
    std::vector<std::string> heard;
    std::vector<Vec3> stayPoints;
    int count(const std::string& what) const { return int(std::count(heard.begin(), heard.end(), what)); }
    void onContactBegin(const Contact&) override { heard.push_back("begin"); }
    void onContactStay(const Contact& c) override {
        heard.push_back("stay");
        if (!c.points.empty()) stayPoints.push_back(c.points.front().point);
    }
    void onContactEnd(const Contact&) override { heard.push_back("end"); }
};
REGISTER_COMPONENT(PairLog);

// Hears begins and ends only.
class EdgeLog : public Component {
public:
    static void describe(ClassBuilder<EdgeLog>&) {}
    int begins = 0, ends = 0;
    void onContactBegin(const Contact&) override { ++begins; }
    void onContactEnd(const Contact&) override { ++ends; }
};
REGISTER_COMPONENT(EdgeLog);

class PhysicsSleepingPairsTest : public PhysicsTestWorld {
protected:
    BoxCollider* ground = nullptr;
    RigidBody* body = nullptr;
    SceneObject* crate = nullptr;

    void restingCrate() {
        SceneObject* floor = world.createObject("Floor");
        floor->setPosition({0, -0.5f, 0});
        ground = floor->add<BoxCollider>();
        ground->setSize({20, 1, 20});
        crate = world.createObject("Crate");
        crate->setPosition({0, 0.5f, 0});
        crate->add<BoxCollider>();
        body = crate->add<RigidBody>();
        run(kFramesToSleep);
        ASSERT_TRUE(body->sleeping());
    }
};

TEST_F(PhysicsSleepingPairsTest, ASleepingPairKeepsReportingStayWithItsPoints) {
    restingCrate();
    auto* log = crate->add<PairLog>();
    run(2);  // its first tick
    log->heard.clear();
    log->stayPoints.clear();
    run(20);
    EXPECT_TRUE(body->sleeping());
    EXPECT_EQ(log->count("stay"), 20);
    EXPECT_EQ(log->count("begin") + log->count("end"), 0);
    ASSERT_FALSE(log->stayPoints.empty());
    EXPECT_NEAR(log->stayPoints.back().y, 0.0f, 0.02f);
    // Woken and lifted off, it ends.
    crate->setPosition({0, 5, 0});
    run(2);
    EXPECT_EQ(log->heard.back(), "end");
}

TEST_F(PhysicsSleepingPairsTest, ASleepingPairEndsWhenIgnoredOrWhenASideIsRebuilt) {
    restingCrate();
    auto* edges = crate->add<EdgeLog>();
    run(2);
    crate->get<BoxCollider>()->ignoreContactsWith(*ground);
    run(2);
    EXPECT_EQ(edges->ends, 1);
    crate->get<BoxCollider>()->ignoreContactsWith(*ground, false);
    crate->setPosition({0, 0.5f, 0});  // wakes it, to meet the floor again
    run(kFramesToSleep);
    ASSERT_TRUE(body->sleeping());
    EXPECT_EQ(edges->begins, 1);
    // The floor is made anew under the sleeping crate: the old pair is gone.
    ground->setSize({30, 1, 30});
    run(2);
    EXPECT_EQ(edges->ends, 2);
}

TEST_F(PhysicsSleepingPairsTest, StaysReachAComponentThatAnswersThemAddedAfterTheBegin) {
    restingCrate();
    auto* edges = crate->add<EdgeLog>();
    run(5);  // nobody answers a stay: none are built
    auto* log = crate->add<PairLog>();
    run(5);
    EXPECT_GT(log->count("stay"), 2);
    EXPECT_EQ(edges->ends, 0);
}

TEST(StayAnswers, AClassAnswersStaysOnlyWhenItOverridesTheHandler) {
    const ClassInfo& edges = Registry::instance().of<EdgeLog>();
    const ClassInfo& log = Registry::instance().of<PairLog>();
    EXPECT_FALSE(edges.answersContactStay);
    EXPECT_FALSE(edges.answersTriggerStay);
    EXPECT_TRUE(log.answersContactStay);
    EXPECT_FALSE(log.answersTriggerStay);
}

}  // namespace
