// Navigation: baking from static colliders and terrain, paths around
// obstacles, and agents that walk them, stop, resume and warp.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/base/Log.h"

namespace {

// Builds small scenes from box and terrain colliders, bakes a navigation mesh from them and walks
// agents over it in steps of 1/50 s. Most tests run one frame first, because the mesh is baked at
// a frame's start, and only then set a destination, so that the path is there at once; further
// frames move the agent, and the tests judge it by its position, velocity and remaining distance.
// World, NavMesh and Log are shared between tests, and the world reset before and after each one
// also drops the mesh.
constexpr double kFrame = 1.0 / 50.0;
constexpr float kAgentRadius = 0.5f;

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.reset();
        // The frame counts and speed limits in the tests assume this step: 50 frames are one
        // second.
        world.setFrameTime(kFrame);
        Log::instance().clear();
    }
    void TearDown() override { world.reset(); }

    // The position is the box's centre: a floor at y = -0.5 that is 1 high has its top at y = 0.
    BoxCollider* box(const char* name, Vec3 at, Vec3 size) {
        SceneObject* o = world.createObject(name);
        o->setPosition(at);
        auto* b = o->add<BoxCollider>();
        b->setSize(size);
        return b;
    }
    // A 20 x 20 floor with its top at y = 0 and a 2 x 2 x 6 wall across the middle.
    void floorWithWall() {
        box("Floor", {0, -0.5f, 0}, {20, 1, 20});
        box("Wall", {0, 1, 0}, {2, 2, 6});
    }
    NavAgent* agent(Vec3 at) {
        SceneObject* o = world.createObject("Walker");
        o->setPosition(at);
        return o->add<NavAgent>();
    }
    // Runs frames until the agent stands still at the end of its path, or the limit.
    int walkToTheEnd(NavAgent* a, int limit = 1000) {
        int frames = 0;
        do {
            world.runFrame();
            // Being near the end is not enough: the agent may still be braking, so its velocity
            // must reach zero too. The stopping distance is added because an agent that has one
            // halts with that much path left.
            ++frames;
        } while (frames < limit && (a->pathPending() || a->remainingDistance() > a->stoppingDistance + 1e-3f ||
                                    length(a->velocity()) > 0.0f));
        return frames;
    }

    World& world = World::get();
};

TEST_F(NavigationTest, BakedPathGoesAroundTheWall) {
    floorWithWall();
    NavMesh& mesh = NavMesh::instance();
    ASSERT_TRUE(mesh.bake());
    EXPECT_GT(mesh.polygonCount(), 0);
    std::vector<Vec3> corners;
    ASSERT_EQ(mesh.findPath({-6, 0, 0}, {6, 0, 0}, corners), PathResult::Complete);
    float along = 0.0f;
    // Adds up the legs between neighbouring corners. With fewer than two corners the sum stays 0
    // and the check below fails.
    for (std::size_t i = 1; i < corners.size(); ++i) along += distance(corners[i - 1], corners[i]);
    EXPECT_GT(along, 12.5f);  // longer than the straight 12 m through the wall
    bool aroundAnEnd = false;
    // The wall ends at z = 3 or -3 and the agent's centre keeps its radius away from it, so a
    // corner should lie near 3.5; the 0.25 taken off allows for the mesh's coarseness, giving
    // 3.25.
    for (Vec3 c : corners) aroundAnEnd |= std::fabs(c.z) >= 3.0f + kAgentRadius - 0.25f;
    EXPECT_TRUE(aroundAnEnd);
    Vec3 onMesh;
    EXPECT_TRUE(mesh.nearestPoint({3, 0.5f, 3}, onMesh));
    EXPECT_NEAR(distance(onMesh, {3, 0, 3}), 0.0f, 0.1f);
    EXPECT_TRUE(mesh.nearestPoint({0, 3, 0}, onMesh));  // the wall's top is walkable too, if out of reach
    EXPECT_NEAR(onMesh.y, 2.0f, 0.1f);
    // The floor ends 10 m from the centre, so this point is too far away for the search to reach
    // the mesh.
    EXPECT_FALSE(mesh.nearestPoint({30, 0, 30}, onMesh));
}

TEST_F(NavigationTest, AgentReachesADestinationAroundAnObstacle) {
    floorWithWall();
    NavAgent* walker = agent({-6, 0, 0});
    walker->speed = 4.0f;
    // Bakes the mesh, so the destination set next gets its path within the call and is not left
    // pending.
    world.runFrame();
    ASSERT_TRUE(walker->setDestination({6, 0, 0}));
    EXPECT_FALSE(walker->pathPending());
    EXPECT_TRUE(walker->hasPath());
    EXPECT_GT(walker->remainingDistance(), 12.5f);
    float farthestAside = 0.0f;
    float fastest = 0.0f;
    for (int frame = 0; frame < 500 && walker->remainingDistance() > 0.0f; ++frame) {
        world.runFrame();
        const Vec3 p = walker->object().position();
        farthestAside = std::fmax(farthestAside, std::fabs(p.z));
        fastest = std::fmax(fastest, length(walker->velocity()));
        // Tests the agent's centre against the wall's footprint after every frame, since a
        // shortcut through the wall would not show in the final position.
        EXPECT_FALSE(std::fabs(p.x) < 1.0f && std::fabs(p.z) < 3.0f) << "inside the wall at frame " << frame;
    }
    EXPECT_LT(distance(walker->object().position(), {6, 0, 0}), 0.2f);
    EXPECT_GT(farthestAside, 3.0f);
    EXPECT_LE(fastest, walker->speed + 1e-3f);
    EXPECT_NEAR(walker->remainingDistance(), 0.0f, 1e-4f);
    // It faces the way it last walked, within its turning speed.
    EXPECT_GT(dot(walker->object().forward(), Vec3::right()), 0.5f);
}

TEST_F(NavigationTest, DestinationSetDuringCreationWaitsForTheFirstFrame) {
    NavAgent* walker = agent({-6, 0, 0});
    walker->setDestination({6, 0, 0});  // before the floor exists
    EXPECT_TRUE(walker->pathPending());
    // The length is unknown while the path is pending, and infinity keeps a test for "arrived"
    // from passing too early.
    EXPECT_TRUE(std::isinf(walker->remainingDistance()));
    floorWithWall();
    world.runFrame();  // the mesh bakes at the frame's start, with the floor and the wall
    EXPECT_FALSE(walker->pathPending());
    EXPECT_TRUE(walker->hasPath());
    walkToTheEnd(walker);
    EXPECT_LT(distance(walker->object().position(), {6, 0, 0}), 0.2f);
}

TEST_F(NavigationTest, StoppingDistanceStopsItShort) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    NavAgent* walker = agent({-6, 0, 0});
    walker->stoppingDistance = 2.0f;
    world.runFrame();
    walker->setDestination({6, 0, 0});
    walkToTheEnd(walker);
    // With 2 m of path left to go it should stand near x = 4.
    EXPECT_NEAR(distance(walker->object().position(), {6, 0, 0}), 2.0f, 0.05f);
}

TEST_F(NavigationTest, SpeedRisesAtItsAccelerationAndBrakesToAStop) {
    box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    NavAgent* walker = agent({-15, 0, 0});
    // At 2 m/s² a frame of 0.02 s may add at most 0.04 m/s, which the loop checks frame by frame.
    walker->acceleration = 2.0f;
    world.runFrame();
    walker->setDestination({15, 0, 0});
    float previous = 0.0f;
    for (int i = 0; i < 50; ++i) {
        world.runFrame();
        const float now = length(walker->velocity());
        EXPECT_LE(now - previous, walker->acceleration * float(kFrame) + 1e-3f) << "frame " << i;
        previous = now;
    }
    EXPECT_NEAR(previous, 2.0f, 0.05f);  // 1 s at 2 m/s² from rest
    // The low acceleration makes the 30 m walk slow, so it gets 2000 frames, or 40 s, in place of
    // the usual limit.
    walkToTheEnd(walker, 2000);
    EXPECT_LT(distance(walker->object().position(), {15, 0, 0}), 0.06f);
}

TEST_F(NavigationTest, StopHoldsItAndANewDestinationResumes) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    NavAgent* walker = agent({-6, 0, 0});
    world.runFrame();
    walker->setDestination({6, 0, 0});
    for (int i = 0; i < 30; ++i) world.runFrame();
    walker->stop();
    // Read right after stop() with no frame between, so the exact comparison below also rules out
    // any coasting.
    const Vec3 held = walker->object().position();
    for (int i = 0; i < 30; ++i) world.runFrame();
    EXPECT_TRUE(walker->stopped());
    EXPECT_EQ(walker->object().position(), held);
    EXPECT_EQ(walker->velocity(), Vec3::zero());
    // Resuming needs no new destination: the path is kept through the stop, and one frame is
    // enough to move on.
    walker->resume();
    world.runFrame();
    EXPECT_GT(walker->object().position().x, held.x);
    walker->stop();
    walker->setDestination({-6, 0, 5});
    // Setting a destination lifts the stop by itself, without a call to resume().
    EXPECT_FALSE(walker->stopped());
    walkToTheEnd(walker);
    EXPECT_LT(distance(walker->object().position(), {-6, 0, 5}), 0.2f);
}

TEST_F(NavigationTest, WarpPutsItOnTheMeshAtOnce) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    NavAgent* walker = agent({-6, 0, 0});
    world.runFrame();
    // The point is 1.5 m above the floor and the agent lands on the mesh below it. No frame runs
    // before the checks, so the move must happen within the call.
    EXPECT_TRUE(walker->warp({3, 1.5f, 4}));
    EXPECT_LT(distance(walker->object().position(), {3, 0, 4}), 0.2f);
    EXPECT_EQ(walker->nextPosition(), walker->object().position());
    // Far from any mesh there is nowhere to land, and the call says so by returning false.
    EXPECT_FALSE(walker->warp({100, 0, 100}));
}

TEST_F(NavigationTest, AgentCarriedOffByCodeFindsANewPath) {
    floorWithWall();
    NavAgent* walker = agent({-6, 0, 0});
    world.runFrame();
    walker->setDestination({6, 0, 0});
    for (int i = 0; i < 10; ++i) world.runFrame();
    // Past the wall: the old path's next corner lies behind it.
    walker->object().setPosition({3, 0, 2});
    // Heading straight for the old corner would cut through the wall, so the footprint is checked
    // after each frame; ASSERT stops at the first one inside it. The 300 frames give it 6 s to
    // arrive.
    for (int frame = 0; frame < 300; ++frame) {
        world.runFrame();
        const Vec3 p = walker->object().position();
        ASSERT_FALSE(std::fabs(p.x) < 1.0f && std::fabs(p.z) < 3.0f) << "inside the wall at frame " << frame;
    }
    EXPECT_LT(distance(walker->object().position(), {6, 0, 0}), 0.2f);
}

TEST_F(NavigationTest, UnreachableDestinationGivesAPartialPath) {
    box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    // The floor ends at x = 5 and the island starts at x = 18, so no path joins them and the best
    // one stops at the floor's edge.
    box("Island", {20, -0.5f, 0}, {4, 1, 4});
    NavAgent* walker = agent({-3, 0, 0});
    world.runFrame();
    walker->setDestination({20, 0, 0});
    EXPECT_TRUE(walker->pathPartial());
    walkToTheEnd(walker);
    // The agent's radius keeps the mesh's edge about half a metre inside the floor, near x = 4.5;
    // 3.5 leaves some slack.
    EXPECT_GT(walker->object().position().x, 3.5f);  // at the floor's edge nearest the island
}

TEST_F(NavigationTest, WithoutStaticCollidersThereIsNoMeshAndOneLine) {
    SceneObject* crate = world.createObject("Crate");
    crate->add<BoxCollider>();
    crate->add<RigidBody>();  // a body is no ground to bake
    NavAgent* walker = agent({0, 0, 0});
    walker->setDestination({5, 0, 0});
    for (int i = 0; i < 5; ++i) world.runFrame();
    EXPECT_FALSE(NavMesh::instance().baked());
    EXPECT_FALSE(walker->hasPath());
    int lines = 0;
    // rfind with position 0 matches only at the start of the line, and the bool adds 1 for each
    // match. Five frames ran with nothing to bake, so a count of 1 shows that the complaint is not
    // repeated every frame.
    for (const std::string& line : Log::instance().lines()) lines += line.rfind("error: navigation mesh:", 0) == 0;
    EXPECT_EQ(lines, 1);
}

TEST_F(NavigationTest, AgentFollowsTheTerrainsHeight) {
    SceneObject* hills = world.createObject("Hills");
    hills->setPosition({-20, 0, -20});
    std::string error;
    HeightGrid grid;
    // Nine samples across 40 m lie 5 m apart. Heights are fractions of grid.height: the middle
    // column is 0.5 x 4 = 2 m high and its neighbours 0.25 x 4 = 1 m, a gentle slope of 1 in 5.
    grid.size = {40, 40};
    grid.height = 4.0f;
    for (int r = 0; r < 9; ++r) {
        std::vector<float> row;
        for (int c = 0; c < 9; ++c) row.push_back(c == 4 ? 0.5f : (c == 3 || c == 5 ? 0.25f : 0.0f));
        grid.rows.push_back(row);
    }
    auto* terrain = hills->add<TerrainCollider>();
    ASSERT_TRUE(terrain->setHeights(grid, error)) << error;
    NavAgent* walker = agent({-12, 0, 0});
    world.runFrame();
    walker->setDestination({12, 0, 0});
    float highest = 0.0f;
    // Records the highest point on the way, since the agent starts and ends away from the middle;
    // 400 frames allow 8 s for the 24 m.
    for (int i = 0; i < 400 && walker->remainingDistance() > 0.0f; ++i) {
        world.runFrame();
        highest = std::fmax(highest, walker->object().position().y);
    }
    EXPECT_NEAR(highest, 2.0f, 0.25f);  // over the ridge in the middle
    EXPECT_LT(distance(walker->object().position(), {12, 0, 0}), 0.3f);
}

TEST_F(NavigationTest, SceneSwitchForgetsTheMesh) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    agent({0, 0, 0});
    world.runFrame();
    EXPECT_TRUE(NavMesh::instance().baked());
    // The mesh belongs to a shared instance and not to the scene, so the reset has to drop it, or
    // agents in the next scene would walk on ground that is gone.
    world.reset();
    EXPECT_FALSE(NavMesh::instance().baked());
}

}  // namespace
