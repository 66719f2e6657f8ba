// The physics world looks only at colliders and bodies that code changed:
// setters list them, moved objects bring what sits at or below them. These
// check the ways a change arrives that no setter of the collider's own sees.
#include <gtest/gtest.h>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "tests/support/PhysicsTestWorld.h"

namespace {

class PhysicsChangeListTest : public PhysicsTestWorld {
protected:
    // A ray down onto the spot: what it hits first, or null.
    static SceneObject* hitBelow(Vec3 spot) {
        RayHit hit;
        return Physics::raycast(spot + Vec3{0, 10, 0}, Vec3::down(), hit, 20.0f) ? hit.object() : nullptr;
    }
};

TEST_F(PhysicsChangeListTest, AStaticColliderFollowsAParentMovedOrChangedAfterItJoined) {
    SceneObject* holder = world.createObject("Holder");
    SceneObject* other = world.createObject("Other");
    other->setPosition({-10, 0, 0});
    SceneObject* block = world.createObject("Block", holder);
    block->add<BoxCollider>();
    run(1);
    EXPECT_EQ(hitBelow({0, 0, 0}), block);

    holder->setPosition({10, 0, 0});  // only the parent moves
    run(1);
    EXPECT_EQ(hitBelow({0, 0, 0}), nullptr);
    EXPECT_EQ(hitBelow({10, 0, 0}), block);

    block->setParent(other, false);  // the same local pose under another parent
    run(1);
    EXPECT_EQ(hitBelow({10, 0, 0}), nullptr);
    EXPECT_EQ(hitBelow({-10, 0, 0}), block);
}

TEST_F(PhysicsChangeListTest, FieldsSetThroughTheClassTableReachTheLibrary) {
    SceneObject* floor = world.createObject("Floor");
    auto* box = floor->add<BoxCollider>();
    SceneObject* crate = world.createObject("Crate");
    crate->setPosition({0, 3, 0});
    crate->add<BoxCollider>();
    auto* body = crate->add<RigidBody>();
    run(1);
    EXPECT_EQ(hitBelow({3, 0, 0}), nullptr);
    const float heldAt = crate->position().y;

    // As a scene file or a scenario's "set" step writes them.
    std::string error;
    ASSERT_TRUE(box->classInfo().field("size")->set(box, Value(std::vector<float>{8, 1, 8}), error)) << error;
    ASSERT_TRUE(body->classInfo().field("kinematic")->set(body, Value(true), error)) << error;
    run(30);
    EXPECT_EQ(hitBelow({3, 0, 0}), floor);
    EXPECT_EQ(crate->position().y, heldAt);  // kinematic: gravity no longer moves it
}

TEST_F(PhysicsChangeListTest, ABodyPutToSleepByHandRestsAndWakesWithItsPairs) {
    SceneObject* floor = world.createObject("Floor");
    floor->setPosition({0, -0.5f, 0});
    floor->add<BoxCollider>()->setSize({20, 1, 20});
    SceneObject* crate = world.createObject("Crate");
    crate->setPosition({0, 0.5f, 0});
    crate->add<BoxCollider>();
    auto* body = crate->add<RigidBody>();
    run(20);
    body->sleep();
    run(5);
    EXPECT_TRUE(body->sleeping());
    const Vec3 rest = crate->position();
    run(20);
    EXPECT_EQ(crate->position(), rest);
    // Thrown up from its sleep, it leaves the floor and lands again.
    body->setVelocity({0, 5, 0});
    run(10);
    EXPECT_GT(crate->position().y, rest.y + 0.5f);
    run(200);
    EXPECT_NEAR(crate->position().y, rest.y, 0.02f);
    EXPECT_TRUE(body->sleeping());
}

}  // namespace
