// The character mover: falling and landing, sliding along walls, steps,
// slopes, and walking under gravity.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/base/Log.h"

namespace {

// Walks a CharacterMover through small scenes built in the shared World and checks where it ends
// up. SetUp empties that world, gives it a fixed 0.02 s frame and lays a ground slab with its top
// at y = 0. A test then adds its obstacles and a mover, often 5 mm above standing height, and
// drives it either with walk(), which alternates frames and simple moves, or with direct move()
// calls. Results are read back from the object's position, grounded() and the reported hits.
constexpr float kFrame = 0.02f;
constexpr float kStanding = 1.0f;  // a 2 m mover's centre, standing on y = 0

class PhysicsMoverTest : public ::testing::Test {
protected:
    // Tests that loop over cases call this again by hand, so it has to rebuild the whole scene
    // from nothing.
    void SetUp() override {
        world.reset();
        world.setFrameTime(kFrame);
        // With the step equal to the frame time, frame counts turn directly into simulated time:
        // 50 frames are 1 s.
        world.setPhysicsStep(kFrame);
        Log::instance().clear();
        SceneObject* ground = world.createObject("Ground");
        // The slab is 1 m thick, so a centre at -0.5 puts its top at y = 0, the level kStanding is
        // measured from.
        ground->setPosition({0, -0.5f, 0});
        ground->add<BoxCollider>()->setSize({60, 1, 60});
    }
    void TearDown() override { world.reset(); }

    CharacterMover* mover(Vec3 at) {
        SceneObject* o = world.createObject("Player");
        o->setPosition(at);
        return o->add<CharacterMover>();
    }
    BoxCollider* block(const char* name, Vec3 at, Vec3 size) {
        SceneObject* o = world.createObject(name);
        o->setPosition(at);
        auto* box = o->add<BoxCollider>();
        box->setSize(size);
        return box;
    }
    // Walks for `frames` frames at `velocity`, one simple move per frame.
    void walk(CharacterMover* m, Vec3 velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The frame runs before the move, so a position read after walk() already includes the
            // last move.
            world.runFrame();
            m->simpleMove(velocity);
        }
    }

    World& world = World::get();
};

TEST_F(PhysicsMoverTest, FallsUnderGravityAndLandsGrounded) {
    CharacterMover* m = mover({0, 5, 0});
    // 10 frames are 0.2 s: free fall gives about 2 m/s and 0.2 m, far from the 4 m needed to land.
    walk(m, {}, 10);
    EXPECT_FALSE(m->grounded());
    EXPECT_LT(m->object().position().y, 5.0f);
    EXPECT_LT(m->velocity().y, -1.0f);
    // Falling 4 m takes about 0.9 s, so 2 more seconds leave ample time to land and settle.
    walk(m, {}, 100);
    EXPECT_TRUE(m->grounded());
    EXPECT_NEAR(m->object().position().y, kStanding, 0.02f);
}

TEST_F(PhysicsMoverTest, SimpleMoveIgnoresTheVerticalPartOfItsVelocity) {
    CharacterMover* m = mover({0, kStanding + 0.005f, 0});
    // One second at 2 m/s along z gives z = 2, while the 50 m/s upwards must leave no trace in y.
    walk(m, {0, 50, 2}, 50);
    EXPECT_TRUE(m->grounded());
    EXPECT_NEAR(m->object().position().y, kStanding, 0.02f);
    EXPECT_NEAR(m->object().position().z, 2.0f, 0.01f);
}

TEST_F(PhysicsMoverTest, SlidesAlongAWallItWalksInto) {
    block("Wall", {0, 2, 3}, {20, 4, 1});  // its face at z = 2.5
    CharacterMover* m = mover({0, kStanding + 0.005f, 0});
    // Unhindered, one second would bring both x and z to 3; the wall holds back z alone.
    walk(m, {3, 0, 3}, 50);
    const Vec3 p = m->object().position();
    EXPECT_NEAR(p.z, 2.0f, 0.03f);  // the capsule's radius short of the wall
    EXPECT_GT(p.x, 2.9f);          // still moving along it
    EXPECT_TRUE(m->lastHits().sides);
}

TEST_F(PhysicsMoverTest, ClimbsStepsUpToItsStepOffset) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    // The last two heights bracket the step offset: 0.28 m must still be climbed, 0.45 m must not.
    const Case cases[] = {{0.2f, true}, {0.28f, true}, {0.45f, false}};
    for (const Case& c : cases) {
        // Clears away the previous case's step and mover, which would otherwise stand in the way.
        SetUp();
        // Centred at half its height, the step rests on the ground; its front face is at z = 5 - 2
        // = 3.
        block("Step", {0, c.stepHeight / 2.0f, 5}, {10, c.stepHeight, 4});
        CharacterMover* m = mover({0, kStanding + 0.005f, 0});
        // 80 frames at 3 m/s cover 4.8 m, which ends on top of the step, whose far edge is at z =
        // 7.
        walk(m, {0, 0, 3}, 80);
        if (c.climbs) {
            EXPECT_GT(m->object().position().z, 4.0f) << "step " << c.stepHeight;
            EXPECT_NEAR(m->object().position().y, kStanding + c.stepHeight, 0.03f) << "step " << c.stepHeight;
        } else {
            // A blocked mover stops its 0.5 m radius short of the face, at about z = 2.5.
            EXPECT_LT(m->object().position().z, 2.6f) << "step " << c.stepHeight;
        }
        EXPECT_TRUE(m->grounded()) << "step " << c.stepHeight;
    }
}

TEST_F(PhysicsMoverTest, WalksUpGentleSlopesButNotSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    const Case cases[] = {{20.0f, true}, {70.0f, false}};
    for (const Case& c : cases) {
        SetUp();
        // A long ramp rising along +z from z = 2.
        BoxCollider* ramp = block("Ramp", {0, 0, 0}, {10, 0.5f, 20});
        ramp->object().setEulerAngles({-c.degrees, 0, 0});
        const float run = 10.0f * std::cos(c.degrees * kDeg2Rad);
        // Places the centre half a ramp length up and along the slope, so that the low end meets
        // the ground near z = 2. At 20 degrees the run is 9.4, giving a centre of about y = 3.17,
        // z = 11.4.
        ramp->object().setPosition({0, 10.0f * std::sin(c.degrees * kDeg2Rad) - 0.25f, 2.0f + run});
        CharacterMover* m = mover({0, kStanding + 0.005f, 0});
        // 8 m of walking leaves about 6 m for the ramp, a rise of roughly 2 m at 20 degrees.
        walk(m, {0, 0, 4}, 100);
        if (c.climbs)
            EXPECT_GT(m->object().position().y, kStanding + 1.5f) << c.degrees << " degrees";
        else
            EXPECT_LT(m->object().position().y, kStanding + 0.5f) << c.degrees << " degrees";
    }
}

TEST_F(PhysicsMoverTest, MoveReportsWhatStoppedIt) {
    block("Ceiling", {0, 3.5f, 0}, {10, 1, 10});  // underside at 3
    CharacterMover* m = mover({0, kStanding + 0.005f, 0});
    world.runFrame();
    // The head starts at about y = 2, so only about 1 m of the 2 m asked for fits below the
    // ceiling.
    const MoveHits up = m->move({0, 2, 0});
    EXPECT_TRUE(up.above);
    EXPECT_NEAR(m->object().position().y, 2.0f, 0.02f);
    const MoveHits down = m->move({0, -3, 0});
    EXPECT_TRUE(down.below);
    EXPECT_TRUE(m->grounded());
    EXPECT_NEAR(m->object().position().y, kStanding, 0.02f);
}

TEST_F(PhysicsMoverTest, BodiesBumpIntoTheMoverAndRaysHitIt) {
    CharacterMover* m = mover({0, kStanding, 0});
    SceneObject* ball = world.createObject("Ball");
    ball->setPosition({0, 4, 0});
    ball->add<SphereCollider>();
    ball->add<RigidBody>();
    for (int i = 0; i < 100; ++i) world.runFrame();
    EXPECT_GT(ball->position().y, 2.3f);  // resting on the capsule's top, or rolled off it
    RayHit hit;
    // The mover is itself the collider that gets hit: from x = -5 to its side at -0.5 is 4.5 m.
    ASSERT_TRUE(Physics::raycast({-5, kStanding, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, m);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsMoverTest, StartingInsideSomethingItIsPushedOut) {
    constexpr int kCrateLayer = 3;
    BoxCollider* crate = block("Crate", {0, 0.5f, 0.8f}, {2, 1, 1});  // its face at z = 0.3
    // A layer of its own lets the final check look at the crate alone, without finding the ground
    // or the mover.
    crate->object().setLayer(kCrateLayer);
    CharacterMover* m = mover({0, kStanding + 0.005f, 0});
    world.runFrame();
    // A zero move asks for no travel, so any shift comes from resolving the overlap: the 0.5 m
    // radius reaches 0.2 m past the crate's face.
    m->move({});
    const Vec3 p = m->object().position();
    // The probe is 1 cm thinner than the mover, so merely touching the crate does not count as
    // overlap.
    EXPECT_FALSE(Physics::checkCapsule(p - Vec3{0, 0.5f, 0}, p + Vec3{0, 0.5f, 0}, 0.49f, LayerMask{1u << kCrateLayer}));
}

}  // namespace
