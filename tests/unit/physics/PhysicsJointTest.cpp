// Joints on the physics world: hinges and cone twists hold their bodies at the
// shared point, keep their limits, survive body rebuilds, and let go when a
// body goes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/PhysicsTestWorld.h"

namespace {

class PhysicsJointTest : public PhysicsTestWorld {
protected:
    RigidBody* box(const char* name, Vec3 at, Vec3 size = {0.2f, 0.2f, 0.2f}) {
        SceneObject* o = world.createObject(name);
        o->setPosition(at);
        o->add<BoxCollider>()->setSize(size);
        return o->add<RigidBody>();
    }
    void ground() {
        SceneObject* o = world.createObject("Ground");
        o->setPosition({0, -0.5f, 0});
        o->add<BoxCollider>()->setSize({40, 1, 40});
    }
};

// A bob one metre below a world-held hinge swings about x and stays a metre from the pivot.
TEST_F(PhysicsJointTest, HingeToTheWorldSwingsAboutItsAxisAtItsLength) {
    RigidBody* bob = box("Bob", {0, 5, 0});
    auto* hinge = bob->object().add<HingeJoint>();
    hinge->anchor = {0, 1, 0};
    hinge->axis = {1, 0, 0};
    hinge->limited = false;
    bob->setVelocity({0, 0, 2});
    const Vec3 pivot{0, 6, 0};
    float farthestZ = 0.0f;
    for (int frame = 0; frame < 100; ++frame) {
        run(1);
        const Vec3 p = bob->object().position();
        EXPECT_NEAR(distance(p, pivot), 1.0f, 0.02f) << "frame " << frame;
        EXPECT_NEAR(p.x, 0.0f, 1e-3f);
        farthestZ = std::fmax(farthestZ, std::fabs(p.z));
    }
    EXPECT_TRUE(hinge->linked());
    EXPECT_GT(farthestZ, 0.3f);
}

// A bar held at one end, level and free to fall, swings no lower than its limit.
TEST_F(PhysicsJointTest, HingeLimitStopsTheTurn) {
    struct Case {
        bool limited;
        float lowestAbove, lowestBelow;
    };
    for (const Case c : {Case{true, -25.0f, -15.0f}, Case{false, -181.0f, -80.0f}}) {
        world.reset();
        RigidBody* bar = box("Bar", {1, 5, 0}, {2, 0.1f, 0.1f});
        auto* hinge = bar->object().add<HingeJoint>();
        hinge->anchor = {-1, 0, 0};
        hinge->axis = {0, 0, 1};
        hinge->limited = c.limited;
        hinge->lowerAngle = -20;
        hinge->upperAngle = 20;
        float lowest = 0.0f;
        for (int frame = 0; frame < 100; ++frame) {
            run(1);
            const Vec3 tip = bar->object().transformPoint({1, 0, 0});
            lowest = std::fmin(lowest, std::atan2(tip.y - 5.0f, tip.x) * 57.2958f);
        }
        EXPECT_GT(lowest, c.lowestAbove) << "limited " << c.limited;
        EXPECT_LT(lowest, c.lowestBelow) << "limited " << c.limited;
    }
}

// A head on a cone twist falls with the torso and lands beside it, still at the joint's distance.
TEST_F(PhysicsJointTest, ConnectedBodiesFallTogether) {
    ground();
    RigidBody* torso = box("Torso", {0, 3, 0}, {0.5f, 0.7f, 0.3f});
    torso->setMass(30);
    SceneObject* head = world.createObject("Head", &torso->object());
    head->setLocalPosition({0, 0.6f, 0});
    head->add<SphereCollider>()->setRadius(0.18f);
    RigidBody* headBody = head->add<RigidBody>();
    headBody->setMass(5);
    auto* neck = torso->object().add<ConeTwistJoint>();
    neck->connectedBody = headBody;
    neck->anchor = {0, 0.4f, 0};
    neck->axis = {0, 1, 0};
    torso->setAngularVelocity({0, 0, 2});
    run(150);
    EXPECT_TRUE(neck->linked());
    EXPECT_LT(torso->object().position().y, 0.6f);
    EXPECT_NEAR(distance(torso->object().position(), head->position()), 0.6f, 0.05f);
}

// Adding a collider rebuilds the body; the joint is remade from the same rest pose.
TEST_F(PhysicsJointTest, BodyRebuildKeepsTheJoint) {
    RigidBody* bob = box("Bob", {0, 5, 0});
    auto* hinge = bob->object().add<HingeJoint>();
    hinge->anchor = {0, 1, 0};
    hinge->limited = false;
    bob->setVelocity({0, 0, 2});
    run(20);
    bob->object().add<SphereCollider>()->setRadius(0.3f);
    run(30);
    EXPECT_TRUE(hinge->linked());
    EXPECT_NEAR(distance(bob->object().position(), {0, 6, 0}), 1.0f, 0.03f);
}

// The connected body going lets the joint go; what is left falls freely.
TEST_F(PhysicsJointTest, DestroyedConnectedBodyUnlinks) {
    RigidBody* upper = box("Upper", {0, 5, 0});
    upper->setGravity(false);
    upper->setKinematic(true);
    RigidBody* lower = box("Lower", {0, 4, 0});
    auto* link = lower->object().add<ConeTwistJoint>();
    link->connectedBody = upper;
    link->anchor = {0, 0.5f, 0};
    run(10);
    EXPECT_TRUE(link->linked());
    EXPECT_NEAR(lower->object().position().y, 4.0f, 0.02f);
    world.destroy(&upper->object());
    run(1);
    run(30);
    EXPECT_FALSE(link->linked());
    EXPECT_LT(lower->object().position().y, 3.0f);
}

}  // namespace
