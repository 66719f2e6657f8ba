// The path budget: at most so many path queries a frame, the rest of the
// agents served in their turn, first come first served, and agents that wait
// for a new path keep walking the old one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/PathBudget.h"
#include "platform/physics/BoxCollider.h"

namespace {

// One frame of requests: who asks, in order, and whether each is served.
struct FrameCase {
    std::string askers;
    std::string served;  // 'y' or 'n' per asker
};

void playFrames(PathBudget& budget, const std::vector<FrameCase>& frames) {
    const char names[] = "ABCDEFGH";
    for (std::size_t f = 0; f < frames.size(); ++f) {
        budget.newFrame();
        const FrameCase& frame = frames[f];
        for (std::size_t i = 0; i < frame.askers.size(); ++i) {
            const char* who = &names[frame.askers[i] - 'A'];
            SCOPED_TRACE("frame " + std::to_string(f + 1) + ", agent " + frame.askers[i]);
            EXPECT_EQ(budget.request(who), frame.served[i] == 'y');
        }
    }
}

TEST(PathBudgetTest, ServesSoManyAFrameAndTheWaitingInTheirTurn) {
    PathBudget two(2);
    playFrames(two, {
        {"ABCD", "yynn"},  // C and D wait
        {"DEC", "yny"},    // both waiting are served; the newcomer E waits behind them
        {"E", "y"},
    });
    EXPECT_EQ(two.waiting(), 0);

    PathBudget one(1);
    playFrames(one, {
        {"ABC", "ynn"},
        {"CB", "ny"},      // C asked first but B came first
        {"C", "y"},
    });
}

TEST(PathBudgetTest, AForgottenAgentGivesUpItsPlace) {
    PathBudget one(1);
    int a = 0, b = 0, c = 0;
    one.newFrame();
    EXPECT_TRUE(one.request(&a));
    EXPECT_FALSE(one.request(&b));
    EXPECT_FALSE(one.request(&c));
    one.forget(&b);
    EXPECT_EQ(one.waiting(), 1);
    one.newFrame();
    EXPECT_TRUE(one.request(&c));
    EXPECT_EQ(one.waiting(), 0);
}

TEST(PathBudgetTest, NeverLessThanOneQueryAFrame) {
    PathBudget none(0);
    EXPECT_EQ(none.perFrame(), 1);
    int who = 0;
    none.newFrame();
    EXPECT_TRUE(none.request(&who));
}

class PathBudgetAgentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.reset();
        world.setFrameTime(1.0 / 50.0);
        SceneObject* floor = world.createObject("Floor");
        floor->setPosition({0, -0.5f, 0});
        floor->add<BoxCollider>()->setSize({40, 1, 40});
    }
    void TearDown() override { world.reset(); }

    std::vector<NavAgent*> agents(int count) {
        std::vector<NavAgent*> made;
        for (int i = 0; i < count; ++i) {
            SceneObject* o = world.createObject("Walker" + std::to_string(i));
            o->setPosition({-15.0f, 0, float(i) * 2.0f - 10.0f});
            made.push_back(o->add<NavAgent>());
        }
        return made;
    }
    static int withPaths(const std::vector<NavAgent*>& walkers) {
        int count = 0;
        for (NavAgent* a : walkers) count += a->hasPath() && !a->pathPending() ? 1 : 0;
        return count;
    }

    World& world = World::get();
};

TEST_F(PathBudgetAgentsTest, TenAgentsOnABudgetOfThreeAllGetTheirPaths) {
    std::vector<NavAgent*> walkers = agents(10);
    world.runFrame();
    NavMesh::instance().pathBudget().setPerFrame(3);
    world.runFrame();
    for (NavAgent* a : walkers) a->setDestination({15, 0, 0});
    EXPECT_EQ(withPaths(walkers), 3);
    const std::vector<int> expected = {6, 9, 10, 10};
    for (int paths : expected) {
        world.runFrame();
        EXPECT_EQ(withPaths(walkers), paths);
    }
}

TEST_F(PathBudgetAgentsTest, AnAgentWaitingForANewPathKeepsWalkingTheOldOne) {
    std::vector<NavAgent*> walkers = agents(4);
    world.runFrame();
    NavMesh::instance().pathBudget().setPerFrame(1);
    NavAgent* walker = walkers[0];
    walker->setDestination({15, 0, -10});
    for (int i = 0; i < 10; ++i) world.runFrame();
    // The others take this frame's query first, so the new destination waits.
    for (std::size_t i = 1; i < walkers.size(); ++i) walkers[i]->setDestination({0, 0, 15});
    const Vec3 before = walker->object().position();
    walker->setDestination({15, 0, 10});
    EXPECT_TRUE(walker->pathPending());
    EXPECT_TRUE(walker->hasPath());
    world.runFrame();
    EXPECT_GT(walker->object().position().x, before.x);
    for (int i = 0; i < 3; ++i) world.runFrame();
    EXPECT_FALSE(walker->pathPending());
    EXPECT_EQ(NavMesh::instance().pathBudget().waiting(), 0);
}

}  // namespace
