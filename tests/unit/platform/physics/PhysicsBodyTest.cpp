// Rigid bodies: gravity, forces in their four modes, freezing, explosions,
// kinematic and teleported bodies, drag, sleep, mass distribution.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/base/Log.h"
#include "tests/support/PhysicsTestWorld.h"

namespace {

// Builds small scenes from balls, crates and a ground slab, steps the simulation with run(n), and
// checks the bodies' positions, velocities and orientations against worked-out values. The helpers
// create the object, then its collider, then its body, and a test sets fields or pushes before
// stepping. Many expected numbers lean on defaults: a sphere radius of 0.5, a mass of 1, and a
// kStep of 0.02 s, since 25 steps at 1 m/s must cover 0.5 m. This constant has to equal the
// gravity the simulation applies, or the free-fall and teleport checks fail.
constexpr float kGravity = 9.81f;

class PhysicsBodyTest : public PhysicsTestWorld {
protected:
    // The slab is 1 high and centred at y -0.5, so its top lies at y 0 and a resting body's height
    // is simply half its own. It has no rigid body, so it stays put.
    SceneObject* ground() {
        SceneObject* o = world.createObject("Ground");
        o->setPosition({0, -0.5f, 0});
        o->add<BoxCollider>()->size = {40, 1, 40};
        return o;
    }
    // The collider keeps its default radius of 0.5, which the resting heights and the explosion
    // distances count on. Passing false for gravity leaves pushes as the sole cause of motion, so
    // velocities can be compared exactly or nearly so.
    RigidBody* ball(const char* name, Vec3 at, bool withGravity = true) {
        SceneObject* o = world.createObject(name);
        o->setPosition(at);
        o->add<SphereCollider>();
        auto* body = o->add<RigidBody>();
        body->gravity = withGravity;
        return body;
    }
    RigidBody* crate(const char* name, Vec3 at, Vec3 size) {
        SceneObject* o = world.createObject(name);
        o->setPosition(at);
        o->add<BoxCollider>()->size = size;
        return o->add<RigidBody>();
    }
};

TEST_F(PhysicsBodyTest, FreeFallFollowsGravityStepByStep) {
    RigidBody* falling = ball("Falling", {0, 100, 0});
    RigidBody* floating = ball("Floating", {5, 100, 0}, false);
    const int steps = 50;
    // 50 steps are one second: the drop is 9.81 * 0.0004 * 1275 = 5.003 m, not the 4.905 m of the
    // continuous formula. Swapping the order of the velocity and position updates would show up
    // here.
    run(steps);
    // Velocity first, then position, each step: y drops by g dt² n(n+1)/2.
    const float drop = kGravity * kStep * kStep * float(steps * (steps + 1)) / 2.0f;
    EXPECT_NEAR(falling->object().position().y, 100.0f - drop, 1e-3f);
    EXPECT_NEAR(falling->velocity().y, -kGravity * kStep * steps, 1e-3f);
    EXPECT_EQ(floating->object().position().y, 100.0f);
    EXPECT_EQ(floating->velocity(), Vec3::zero());
}

TEST_F(PhysicsBodyTest, BallComesToRestOnTheGround) {
    ground();
    RigidBody* b = ball("Ball", {0, 3, 0});
    // Three seconds give the ball time to fall 2.5 m and settle. Its centre then sits one radius
    // above the slab, with 0.02 m allowed for contact overlap.
    run(150);
    EXPECT_NEAR(b->object().position().y, 0.5f, 0.02f);
    EXPECT_LT(length(b->velocity()), 0.05f);
}

TEST_F(PhysicsBodyTest, ForceModesChangeVelocityAsTheyShould) {
    struct Case {
        ForceMode mode;
        float expected;  // x velocity after one step, for a push of 1 on a 2 kg body
    };
    // With 2 kg and a step of 0.02 s the four results are 0.01, 0.02, 0.5 and 1. Force and Impulse
    // divide by the mass, Force and Acceleration multiply by the step, so no two modes can be
    // mixed up unnoticed.
    const Case cases[] = {
        {ForceMode::Force, 1.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 1.0f * kStep},
        {ForceMode::Impulse, 1.0f / 2.0f},
        {ForceMode::VelocityChange, 1.0f},
    };
    for (const Case& c : cases) {
        // The reset clears the ball of the previous case, which stood at the same spot and would
        // otherwise collide with the new one.
        world.reset();
        RigidBody* b = ball("Pushed", {0, 10, 0}, false);
        b->mass = 2.0f;
        b->addForce({1, 0, 0}, c.mode);
        run(1);
        EXPECT_NEAR(b->velocity().x, c.expected, 1e-5f) << "mode " << int(c.mode);
        run(1);
        // Forces last one step; the others act once.
        EXPECT_NEAR(b->velocity().x, c.expected, 1e-5f) << "mode " << int(c.mode);
    }
}

TEST_F(PhysicsBodyTest, RelativeForceAndTorqueUseTheBodysOwnAxes) {
    RigidBody* b = ball("Turned", {0, 10, 0}, false);
    b->object().setEulerAngles({0, 90, 0});  // forward is now world right
    // No step runs before the checks: a VelocityChange must already show in velocity() and
    // angularVelocity() when the call returns.
    b->addRelativeForce(Vec3::forward(), ForceMode::VelocityChange);
    b->addRelativeTorque(Vec3::right(), ForceMode::VelocityChange);  // local right is world back
    EXPECT_NEAR(distance(b->velocity(), {1, 0, 0}), 0.0f, 1e-5f);
    EXPECT_NEAR(distance(b->angularVelocity(), {0, 0, -1}), 0.0f, 1e-5f);
}

TEST_F(PhysicsBodyTest, FrozenRotationStaysUprightWhenPushedOffCentre) {
    ground();
    RigidBody* free = crate("Free", {-3, 1, 0}, {1, 2, 1});
    RigidBody* upright = crate("Upright", {3, 1, 0}, {1, 2, 1});
    upright->freezeRotation = AxisFlags::all();
    // The crates settle on the ground first, so the push acts on standing bodies. Their 6 m gap
    // along x keeps them apart while they are pushed along z.
    run(10);
    for (RigidBody* b : {free, upright})
        b->addForceAtPosition({0, 0, 400}, b->object().position() + Vec3{0, 0.9f, 0}, ForceMode::Force);
    // The force lasts one step, so 400 N for 0.02 s gives an impulse of 8 applied 0.9 m above the
    // centre. That tips the free crate, while the upright one can answer by sliding.
    run(60);
    EXPECT_GT(angleBetween(free->object().up(), Vec3::up()), 10.0f);
    EXPECT_LT(angleBetween(upright->object().up(), Vec3::up()), 0.01f);
    EXPECT_GT(upright->object().position().z, 0.1f);  // it still moved
}

TEST_F(PhysicsBodyTest, FrozenPositionAxesHoldAgainstGravityAndPushes) {
    RigidBody* b = ball("Rail", {0, 5, 0});
    // The flags run x, y, z, so x alone stays free. The held axes are compared exactly because
    // neither gravity nor the push may move them at all, while x covers 25 * 0.02 * 1 = 0.5 m.
    b->freezePosition = {false, true, true};
    b->addForce({1, 1, 1}, ForceMode::VelocityChange);
    run(25);
    EXPECT_EQ(b->object().position().y, 5.0f);
    EXPECT_EQ(b->object().position().z, 0.0f);
    EXPECT_NEAR(b->object().position().x, 0.5f, 1e-4f);
}

TEST_F(PhysicsBodyTest, ExplosionPushesBodiesInItsRadiusAwayAndLeavesOthers) {
    const Vec3 blast{0, 10, 0};
    RigidBody* near = ball("Near", {2, 10, 0}, false);
    RigidBody* farther = ball("Farther", {0, 10, -4}, false);
    RigidBody* outside = ball("Outside", {9, 10, 0}, false);
    // The distance that counts runs to the ball's surface: the near one is 1.5 m away, the farther
    // one 3.5 m, and the outside one 8.5 m, beyond the radius of 6, so it must not move at all.
    for (RigidBody* b : {near, farther, outside}) b->addExplosionForce(100.0f, blast, 6.0f, 0.0f, ForceMode::Impulse);
    EXPECT_GT(dot(near->velocity(), near->object().position() - blast), 0.0f);
    EXPECT_GT(dot(farther->velocity(), farther->object().position() - blast), 0.0f);
    EXPECT_GT(length(near->velocity()), length(farther->velocity()));
    // Falloff from the nearest point of the ball: 1.5 m of 6 leaves three quarters.
    EXPECT_NEAR(length(near->velocity()), 100.0f * (1.0f - 1.5f / 6.0f), 1e-3f);
    EXPECT_EQ(outside->velocity(), Vec3::zero());
}

TEST_F(PhysicsBodyTest, UpwardsModifierLiftsWhatTheExplosionThrows) {
    RigidBody* b = ball("Thrown", {3, 10, 0}, false);
    // The ball is level with the blast, so its upward speed can come from the modifier of 2 alone.
    // The modifier bends the direction without adding strength: the total speed stays 10.
    b->addExplosionForce(10.0f, {0, 10, 0}, 0.0f, 2.0f, ForceMode::VelocityChange);
    EXPECT_GT(b->velocity().y, 0.0f);
    EXPECT_NEAR(length(b->velocity()), 10.0f, 1e-4f);  // a radius of 0 does not fade
}

TEST_F(PhysicsBodyTest, KinematicBodyFollowsItsObjectAndPushesOthers) {
    ground();
    RigidBody* pusher = crate("Pusher", {-3, 1, 0}, {1, 2, 4});
    pusher->kinematic = true;
    RigidBody* pushed = crate("Pushed", {0, 0.5f, 0}, {1, 1, 1});
    run(5);
    for (int i = 0; i < 50; ++i) {
        // Moving 0.05 m before every step makes a steady push of 2.5 m/s instead of one jump
        // through the crate. After 50 steps the pusher is at -3 + 2.5 = -0.5 with its front face
        // at x 0, so the 1 m crate must have its centre near 0.5 or beyond.
        pusher->object().translate({0.05f, 0, 0}, Space::World);
        run(1);
    }
    EXPECT_NEAR(pusher->object().position().x, -0.5f, 1e-4f);
    EXPECT_EQ(pusher->object().position().y, 1.0f);  // no gravity on a kinematic body
    EXPECT_GT(pushed->object().position().x, 0.4f);
}

TEST_F(PhysicsBodyTest, MovingAnObjectFromCodeTeleportsItsBody) {
    RigidBody* b = ball("Jumper", {0, 10, 0});
    run(10);
    // Taken before the move, because the teleport must keep the velocity. Ten steps give -1.962
    // m/s, the next one -2.158, so the body ends that step about 0.043 m below y 50.
    const Vec3 fallSpeed = b->velocity();
    b->object().setPosition({20, 50, 0});
    run(1);
    EXPECT_NEAR(b->object().position().x, 20.0f, 1e-4f);
    EXPECT_NEAR(b->object().position().y, 50.0f + (fallSpeed.y - kGravity * kStep) * kStep, 1e-3f);
}

TEST_F(PhysicsBodyTest, DragSlowsAsAFractionPerStep) {
    RigidBody* b = ball("Coasting", {0, 10, 0}, false);
    b->drag = 1.0f;
    b->setVelocity({10, 0, 0});
    run(50);
    // Drag divides the velocity by 1 + drag * kStep in each step: 10 / 1.02^50 is about 3.72 m/s.
    // An exponential decay would give 3.68, which the tolerance rejects.
    EXPECT_NEAR(b->velocity().x, 10.0f / std::pow(1.0f + kStep, 50.0f), 1e-3f);
}

TEST_F(PhysicsBodyTest, RestingBodyFallsAsleepAndAPushWakesIt) {
    ground();
    RigidBody* b = crate("Resting", {0, 0.5f, 0}, {1, 1, 1});
    // Four seconds at rest are enough for the crate to fall asleep by itself.
    run(200);
    EXPECT_TRUE(b->sleeping());
    b->addForce({0, 5, 0}, ForceMode::VelocityChange);
    // The push has to wake the body at once, before a step runs. The step then lifts it by almost
    // 5 * 0.02 = 0.1 m, well past 0.55.
    EXPECT_FALSE(b->sleeping());
    run(1);
    EXPECT_GT(b->object().position().y, 0.55f);
    // Sleep can also be forced: the crate is still in the air and moving upwards when this call
    // puts it to sleep.
    b->sleep();
    EXPECT_TRUE(b->sleeping());
    b->wakeUp();
    EXPECT_FALSE(b->sleeping());
}

TEST_F(PhysicsBodyTest, CentreOfMassComesFromTheCollidersUntilSet) {
    SceneObject* o = world.createObject("Hammer");
    o->setPosition({0, 10, 0});
    auto* head = o->add<BoxCollider>();
    head->center = {0, 1, 0};
    auto* body = o->add<RigidBody>();
    body->gravity = false;
    // centerOfMass() is in the body's own frame and worldCenterOfMass() adds the object's place,
    // here 1 against 10 + 1 = 11. Both follow the collider's centre without a step.
    EXPECT_NEAR(distance(body->centerOfMass(), {0, 1, 0}), 0.0f, 1e-5f);
    EXPECT_NEAR(distance(body->worldCenterOfMass(), {0, 11, 0}), 0.0f, 1e-5f);
    body->setCenterOfMass({0, 0.5f, 0});
    EXPECT_NEAR(distance(body->centerOfMass(), {0, 0.5f, 0}), 0.0f, 1e-6f);
    // Drops the centre set by hand and goes back to the one worked out from the colliders.
    body->resetMassDistribution();
    EXPECT_NEAR(distance(body->centerOfMass(), {0, 1, 0}), 0.0f, 1e-5f);
}

// A body of one collider in its own frame meets others through that collider's
// shape alone; reshaped, or given a second collider, it must still be all of its parts.
TEST_F(PhysicsBodyTest, ABodyOfOneColliderStaysItsCollidersAsTheyChange) {
    ground();
    RigidBody* body = crate("Crate", {0, 0.5f, 0}, {1, 1, 1});
    auto* box = body->object().get<BoxCollider>();
    run(30);
    RayHit hit;
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.body, body);
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);

    // The crate rests at y 0.5, so doubling its height sinks its lower half metre into the ground.
    // The contact has to push it up until its centre is at 1 and its top at 2, which shortens the
    // ray from 4 to 3.
    box->size = {1, 2, 1};
    run(50);
    EXPECT_NEAR(body->object().position().y, 1.0f, 0.02f);
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 0.03f);

    SceneObject* lid = world.createObject("Lid");
    lid->setParent(&body->object(), false);
    // The taller box reaches 1 above its centre and the lid is 0.5 thick, so at 1.25 it lies flush
    // on top. The whole then ends at 1 + 1.5 = 2.5, and the ray from y 5 travels 2.5.
    lid->setLocalPosition({0, 1.25f, 0});
    auto* lidBox = lid->add<BoxCollider>();
    lidBox->size = {1, 0.5f, 1};
    run(50);
    EXPECT_GT(body->centerOfMass().y, 0.1f);
    EXPECT_NEAR(body->object().position().y, 1.0f, 0.03f);
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, lidBox);
    // The lid sits on a child without a body of its own, so the hit names the lid's collider but
    // the crate's body.
    EXPECT_EQ(hit.body, body);
    EXPECT_NEAR(hit.distance, 2.5f, 0.03f);

    // With the lid gone the centre of mass must return to the box's middle and rays must meet the
    // box again. Neither lid nor lidBox may be used from here on.
    world.destroy(lid);
    run(10);
    EXPECT_NEAR(body->centerOfMass().y, 0.0f, 1e-5f);
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, box);
}

TEST_F(PhysicsBodyTest, InertiaTensorIsComputedAndCanBeScaled) {
    RigidBody* b = ball("Spinner", {0, 10, 0}, false);
    b->mass = 2.0f;
    // Two fifths of mass times radius squared: 0.4 * 2 * 0.25 = 0.2. The tensor has to reflect the
    // mass assigned just above, with no step between.
    const float solidBall = 0.4f * 2.0f * 0.5f * 0.5f;
    EXPECT_NEAR(distance(b->inertiaTensor(), {solidBall, solidBall, solidBall}), 0.0f, 1e-5f);
    b->setInertiaTensor(b->inertiaTensor() * 4.0f);
    b->addTorque({0, 1, 0}, ForceMode::Impulse);
    // Four times the inertia is 0.8, so a unit impulse of torque gives 1 / 0.8 = 1.25 rad/s
    // instead of 5.
    EXPECT_NEAR(b->angularVelocity().y, 1.0f / (4.0f * solidBall), 1e-4f);
}

TEST_F(PhysicsBodyTest, VelocityAtAPointAddsTheSpin) {
    RigidBody* b = ball("Wheel", {0, 10, 0}, false);
    b->setVelocity({1, 0, 0});
    // The point asked about is 1 m above the centre, where this spin adds -2 along x to the ball's
    // own 1, leaving -1.
    b->setAngularVelocity({0, 0, 2});
    // ω × r with r = (0, 1, 0): (0, 0, 2) × (0, 1, 0) = (-2, 0, 0).
    EXPECT_NEAR(distance(b->velocityAt({0, 11, 0}), {-1, 0, 0}), 0.0f, 1e-5f);
}

TEST_F(PhysicsBodyTest, DestroyedBodyLeavesItsColliderStatic) {
    ground();
    RigidBody* shelf = crate("Shelf", {0, 3, 0}, {4, 0.2f, 4});
    RigidBody* dropped = ball("Dropped", {0, 6, 0});
    // The object is kept by reference because it outlives its body, while the shelf pointer must
    // not be used after destroySelf().
    SceneObject& shelfObject = shelf->object();
    run(5);
    shelf->destroySelf();
    run(100);
    EXPECT_EQ(shelfObject.get<RigidBody>(), nullptr);
    const float shelfHeight = shelfObject.position().y;
    EXPECT_GT(shelfHeight, 2.5f);  // it stopped falling when its body went
    // The shelf has fallen about 0.06 m when it stops. The ball then rests on it, half the shelf's
    // 0.2 m thickness plus its own radius above the shelf's centre.
    EXPECT_NEAR(dropped->object().position().y, shelfHeight + 0.1f + 0.5f, 0.03f);
    EXPECT_EQ(shelfObject.get<BoxCollider>()->attachedBody(), nullptr);
}

TEST_F(PhysicsBodyTest, FieldWritesByNameReachTheBody) {
    RigidBody* b = ball("Scripted", {0, 10, 0}, false);
    const ClassInfo& info = b->classInfo();
    std::string error;
    // A field takes a list of numbers here and JSON text below. The step afterwards shows that the
    // write reached the simulated body: 3 * 0.02 = 0.06 m along z.
    ASSERT_TRUE(info.field("velocity")->set(b, Value(std::vector<float>{0, 0, 3}), error)) << error;
    run(1);
    EXPECT_NEAR(b->object().position().z, 3.0f * kStep, 1e-5f);
    ASSERT_TRUE(info.field("freezePosition")->set(b, Value("[true, false, false]"), error)) << error;
    EXPECT_EQ(b->freezePosition, (AxisFlags{true, false, false}));
    const Value flags = info.field("freezePosition")->get(b);
    ASSERT_TRUE(flags.is<ValueList>());
    EXPECT_EQ(flags.as<ValueList>().size(), 3u);
    // Too few flags, a number in place of a flag, and a single flag without a list: each is
    // refused with the same message.
    for (const char* bad : {"[true, false]", "[true, 1, false]", "true"}) {
        EXPECT_FALSE(info.field("freezeRotation")->set(b, Value(bad), error)) << bad;
        EXPECT_EQ(error, "expected three flags [x, y, z]");
    }
}

TEST_F(PhysicsBodyTest, TheSameRunGivesTheSamePositionsToTheLastBit) {
    // Each run starts from a reset world and creates the same objects in the same order, so a
    // difference in the result must come from the simulation itself.
    auto simulate = [this] {
        world.reset();
        ground();
        std::vector<RigidBody*> pile;
        for (int i = 0; i < 8; ++i) {
            const std::string name = "Crate" + std::to_string(i);
            // Crates 1 m high at a spacing of 1.1 start with small gaps, and the shifts of up to
            // 0.6 m make an uneven pile with many contacts, where a change in solving order would
            // soon show.
            pile.push_back(crate(name.c_str(), {0.3f * float(i % 3), 0.6f + 1.1f * float(i), 0.2f * float(i % 2)},
                                 {1, 1, 1}));
        }
        // The lowest crate's centre is at y 0.6, so a push at y 1 turns it as well as sliding it.
        pile.front()->addForceAtPosition({50, 0, 0}, {0, 1, 0}, ForceMode::Impulse);
        run(120);
        std::vector<float> poses;
        for (RigidBody* b : pile) {
            const Vec3 p = b->object().position();
            const Quat q = b->object().rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return poses;
    };
    const std::vector<float> first = simulate();
    const std::vector<float> second = simulate();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats: it also tells 0 from -0.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
