// Choosing the next waypoint: the linked waypoint most nearly straight ahead
// wins, ties keep the earlier one, a waypoint under the zombie's feet scores
// 0 (its direction stays zero rather than becoming NaN), and a waypoint
// without links stays the destination.
#include <gtest/gtest.h>

#include <vector>

#include "enemies/AIzombie.h"
#include "enemies/AutoWayPoint.h"
#include "tests/support/PhysicsTestWorld.h"

namespace {

class AIzombieTest : public PhysicsTestWorld {
protected:
    AutoWayPoint* waypoint(const char* name, Vec3 at) {
        SceneObject* o = world.createObject(name);
        o->setPosition(at);
        return o->add<AutoWayPoint>();
    }
    AIzombie* zombieAt(Vec3 at) {
        SceneObject* o = world.createObject("Zombie");
        o->setPosition(at);
        return o->add<AIzombie>();  // facing +z
    }
};

TEST_F(AIzombieTest, PicksTheLinkedWaypointMostNearlyAhead) {
    struct Case {
        const char* what;
        std::vector<Vec3> others;  // linked to the current one, in list order
        int expected;              // index into others, -1 for the current one
    };
    const std::vector<Case> cases = {
        {"ahead beats aside", {{5, 1, 0}, {1, 1, 5}}, 1},
        {"all behind: the least behind wins", {{0, 1, -5}, {-3, 1, -5}}, 1},
        {"a tie keeps the earlier", {{3, 1, 3}, {-3, 1, 3}}, 0},
        {"under the feet scores 0 and beats behind", {{0, 1, -6}, {0, 1, 0}}, 1},
        {"no links: stays", {}, -1},
    };
    for (const Case& c : cases) {
        world.reset();
        AutoWayPoint* current = waypoint("Current", {0, 1, -1});
        std::vector<AutoWayPoint*> others;
        for (Vec3 at : c.others) others.push_back(waypoint("Other", at));
        AIzombie* zombie = zombieAt({0, 1, 0});
        AutoWayPoint::RebuildWaypointList();
        current->connected.clear();
        for (AutoWayPoint* o : others) current->connected.emplace_back(&o->object());
        AutoWayPoint* expected = c.expected < 0 ? current : others[std::size_t(c.expected)];
        EXPECT_EQ(zombie->PickNextWaypoint(current), expected) << c.what;
    }
}

TEST_F(AIzombieTest, ClosestWaypointWithinAThousandUnitsAndNoneOnceGone) {
    waypoint("Far", {0, 0, 1000});
    AutoWayPoint* near = waypoint("Near", {0, 0, 999});
    EXPECT_EQ(AutoWayPoint::FindClosest({0, 0, 0}), near);
    world.destroy(&near->object());
    run(1);
    EXPECT_EQ(AutoWayPoint::FindClosest({0, 0, 0}), nullptr);
    world.reset();
    EXPECT_TRUE(AutoWayPoint::waypoints().empty());
}

}  // namespace
