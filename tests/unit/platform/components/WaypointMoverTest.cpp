// The waypoint mover: travel, waits and the current point.
#include "tests/support/MediaTestWorld.h"

namespace {

// ---------------------------------------------------------------- waypoint mover

struct WaypointCase {
    const char* what;
    bool loop;
    int frames;  // of 0.5 s, at 5 m/s
    int currentPoint;
    float x;
};

// A frame covers 2.5 m. The mover starts on A, so frame 1 only switches to B; frames 2 to 5 travel
// the 10 m. The 1 s wait takes frames 6 and 7, and frame 7 turns to A without moving yet, so x
// first drops to 7.5 in frame 8.
TEST_F(MediaTest, WaypointMoverAdvancesAfterTheWaitAtEachPoint) {
    // A at 0 and B at 10 along x; no wait at A, 1 s at B.
    const std::vector<WaypointCase> cases = {
        {"at A with no wait heads for B at once", true, 1, 1, 0.0f},
        {"on the way", true, 3, 1, 5.0f},
        {"arrives at B", true, 5, 1, 10.0f},
        {"waits at B", true, 6, 1, 10.0f},
        {"wait over: back to A", true, 7, 0, 10.0f},
        {"heading for A", true, 8, 0, 7.5f},
        {"without loop it stays at the last", false, 8, 1, 10.0f},
    };
    World::get().setFrameTime(0.5);
    for (const WaypointCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh world, or the movers and points of earlier cases would still be
        // in it.
        World::get().reset();
        World::get().setFrameTime(0.5);
        SceneObject* a = create("A", {0, 0, 0});
        SceneObject* b = create("B", {10, 0, 0});
        auto* mover = create("Gunner")->add<WaypointMover>();
        ASSERT_TRUE(setField(*mover, "waypoints", Value(ValueList{Value(a), Value(b)})));
        // Delays match the waypoints by index.
        mover->delays = {0.0f, 1.0f};
        mover->loop = c.loop;
        runFrames(c.frames);
        EXPECT_EQ(mover->currentPoint, c.currentPoint);
        EXPECT_NEAR(mover->object().position().x, c.x, kTol);
    }
}

// The 100 s wait at A could not run out here, so arriving at B shows that changing currentPoint
// ends the wait. B is 5 m away, exactly two frames of travel, so the mover must set off in the
// first frame after the change.
TEST_F(MediaTest, WaypointMoverHeadsForACurrentPointThatCodeChanged) {
    World::get().setFrameTime(0.5);
    SceneObject* a = create("A", {0, 0, 0});
    SceneObject* b = create("B", {0, 0, 5});
    auto* mover = create("Gunner", {0, 0, 0})->add<WaypointMover>();
    mover->waypoints = {Ref<SceneObject>(a), Ref<SceneObject>(b)};
    mover->delays = {100.0f};
    runFrames(2);
    EXPECT_TRUE(mover->isWaiting());
    mover->currentPoint = 1;
    runFrames(2);
    expectNear(mover->object().position(), {0, 0, 5});
}

}  // namespace
