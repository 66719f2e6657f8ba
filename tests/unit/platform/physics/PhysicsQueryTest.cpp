// Queries: rays, lines, overlaps and sweeps, with layer masks and triggers,
// against colliders created or moved earlier in the same frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/base/Log.h"

namespace {

// Asks the static Physics queries about small arrangements of boxes and compares hits, distances
// and order with values worked out from the geometry. SetUp leaves an empty world and an empty
// log, and wall() adds boxes that are 1 m thick along x unless told otherwise, so a ray along +x
// meets them half a metre before their centre. Many tests run no frame at all, since new colliders
// must be visible to the next query. Those that move, reshape or disable colliders also pin down
// when a query notices the change.
constexpr int kDefaultLayer = 0;
constexpr int kEnemyLayer = 8;
constexpr int kWallLayer = 9;

class PhysicsQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.reset();
        Log::instance().clear();
    }
    void TearDown() override { world.reset(); }

    BoxCollider* wall(const char* name, Vec3 at, int layer = kDefaultLayer, Vec3 size = {1, 4, 4}) {
        SceneObject* o = world.createObject(name);
        o->setPosition(at);
        o->setLayer(layer);
        auto* box = o->add<BoxCollider>();
        // The size is written as a plain field, without a setter; here that happens before any
        // query has seen the box.
        box->size = size;
        return box;
    }
    // Keeps the order of the query's result, so comparing the names checks the order as well as
    // the contents.
    static std::vector<std::string> names(const std::vector<Collider*>& colliders) {
        std::vector<std::string> list;
        for (Collider* c : colliders) list.push_back(c->object().name());
        return list;
    }

    World& world = World::get();
};

TEST_F(PhysicsQueryTest, RayAgainstALayerMaskSkipsOtherLayers) {
    wall("Near", {3, 0, 0}, kWallLayer);
    wall("Far", {6, 0, 0}, kEnemyLayer);
    struct Case {
        LayerMask mask;
        const char* expected;  // nullptr: no hit
    };
    // A default mask accepts both walls, so the nearer one wins. Either way of excluding Near's
    // layer reveals Far, and a mask matching neither wall, or with no bits at all, finds nothing.
    const Case cases[] = {
        {LayerMask{}, "Near"},
        {LayerMask{1u << kEnemyLayer}, "Far"},
        {LayerMask::allBut(kWallLayer), "Far"},
        {LayerMask{1u << kDefaultLayer}, nullptr},
        {LayerMask{0}, nullptr},
    };
    for (const Case& c : cases) {
        RayHit hit;
        const bool found = Physics::raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::kNoLimit, c.mask);
        // Has to be a fatal check: after a mismatch the hit could be unfilled, and its object is
        // dereferenced below.
        ASSERT_EQ(found, c.expected != nullptr) << "mask " << c.mask.bits;
        if (found) {
            EXPECT_EQ(hit.object()->name(), c.expected) << "mask " << c.mask.bits;
        }
    }
}

TEST_F(PhysicsQueryTest, FirstHitGivesPointNormalDistanceColliderAndBody) {
    SceneObject* crate = world.createObject("Crate");
    crate->setPosition({0, 0, 10});
    auto* box = crate->add<BoxCollider>();
    auto* body = crate->add<RigidBody>();
    RayHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 2}, hit));  // direction need not be unit length
    // The box's face is at 10 - 0.5 = 9.5. Distance is in metres even for a direction of length 2,
    // which would give 4.75 if counted in direction lengths.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    EXPECT_NEAR(distance(hit.point, {0, 0, 9.5f}), 0.0f, 1e-4f);
    EXPECT_NEAR(distance(hit.normal, {0, 0, -1}), 0.0f, 1e-4f);
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.body, body);
    EXPECT_EQ(hit.object(), crate);
    // The two limits lie on either side of the face at 9.5, so 9.0 falls short and 9.6 reaches it.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 9.0f));
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 9.6f));
}

TEST_F(PhysicsQueryTest, AllHitsComeNearestFirstOncePerCollider) {
    // Created out of order on purpose of the check: sorting by distance must give A, B, C, while
    // creation order would give C, A, B.
    wall("C", {9, 0, 0});
    wall("A", {3, 0, 0});
    wall("B", {6, 0, 0}, kEnemyLayer);
    const std::vector<RayHit> hits = Physics::raycastAll({0, 0, 0}, {1, 0, 0});
    std::vector<std::string> order;
    for (const RayHit& h : hits) order.push_back(h.object()->name());
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C"}));
    // The faces are at 2.5, 5.5 and 8.5, so a limit of 7 keeps A and B.
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {1, 0, 0}, 7.0f).size(), 2u);
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {1, 0, 0}, Physics::kNoLimit, LayerMask{1u << kEnemyLayer}).size(), 1u);
}

TEST_F(PhysicsQueryTest, LinecastStopsAtItsEnd) {
    wall("Between", {5, 0, 0});
    RayHit hit;
    EXPECT_TRUE(Physics::linecast({0, 0, 0}, {10, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // The line ends at x = 4, half a metre before the face at 4.5.
    EXPECT_FALSE(Physics::linecast({0, 0, 0}, {4, 0, 0}));
    // A line of zero length has no direction to follow and counts as a miss.
    EXPECT_FALSE(Physics::linecast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(PhysicsQueryTest, QueriesHitTriggersUnlessAskedToSkipThem) {
    BoxCollider* zone = wall("Zone", {3, 0, 0});
    zone->trigger = true;
    wall("Solid", {6, 0, 0});
    RayHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object()->name(), "Zone");
    // The empty braces are the default mask, which accepts every layer, so only the trigger
    // setting differs from the ray above.
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::kNoLimit, {}, QueryTriggers::Ignore));
    EXPECT_EQ(hit.object()->name(), "Solid");
    EXPECT_EQ(names(Physics::overlapSphere({3, 0, 0}, 0.5f)), (std::vector<std::string>{"Zone"}));
    EXPECT_TRUE(Physics::overlapSphere({3, 0, 0}, 0.5f, {}, QueryTriggers::Ignore).empty());
}

TEST_F(PhysicsQueryTest, RayStartingInsideAColliderDoesNotHitIt) {
    // This box spans -2 to 2 around the ray's origin. Neither its inside nor the face the ray
    // leaves through may be reported.
    wall("Around", {0, 0, 0}, kDefaultLayer, {4, 4, 4});
    wall("Ahead", {6, 0, 0});
    RayHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object()->name(), "Ahead");
}

TEST_F(PhysicsQueryTest, OverlapsListEveryTouchingColliderInJoiningOrder) {
    wall("First", {2, 0, 0});
    wall("Second", {-2, 0, 0});
    wall("Away", {20, 0, 0});
    // Both near faces are 1.5 m from the origin, one on each side: a radius of 1.6 reaches them
    // and 1.4 does not.
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 0}, 1.6f)), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 0}, 1.4f)), (std::vector<std::string>{}));
    // The capsule runs from First through to Away's face at 19.5, but extends only 0.2 m behind
    // the origin, short of Second's face at -1.5.
    EXPECT_EQ(names(Physics::overlapCapsule({0, 0, 0}, {19.5f, 0, 0}, 0.2f)),
              (std::vector<std::string>{"First", "Away"}));
    // The small sphere lies wholly inside the box, so an overlap counts the volume and not just
    // the surface.
    EXPECT_TRUE(Physics::checkSphere({2, 0, 0}, 0.1f));
    EXPECT_FALSE(Physics::checkSphere({2, 0, 0}, 0.1f, LayerMask{1u << kEnemyLayer}));
    // A capsule between two points is free when nothing touches it.
    EXPECT_FALSE(Physics::checkCapsule({0, -1, 0}, {0, 1, 0}, 0.5f));
    EXPECT_TRUE(Physics::checkCapsule({0, -1, 0}, {0, 1, 0}, 1.6f));
    EXPECT_TRUE(Physics::checkCapsule({0, 0, 0}, {3, 0, 0}, 0.1f));
}

TEST_F(PhysicsQueryTest, SweepsReportHowFarTheShapeTravelled) {
    wall("Target", {10, 0, 0});
    RayHit hit;
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 1.0f, {1, 0, 0}, hit));
    // The distance is how far the sphere's centre travels: 10 - 0.5 for the face, less the radius
    // of 1, is 8.5. The hit point lies on the wall itself, at 9.5.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    EXPECT_NEAR(distance(hit.normal, {-1, 0, 0}), 0.0f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 9.5f, 1e-3f);
    EXPECT_EQ(hit.object()->name(), "Target");
    // Passing above it, a ball misses where a tall capsule does not.
    EXPECT_FALSE(Physics::sphereCast({0, 3, 0}, 0.5f, {1, 0, 0}, hit));
    // The wall's top is at y = 2. The ball's underside passes at 2.5, while the capsule's lower
    // part reaches below the top and stops after 9.5 - 0.5 = 9 m.
    ASSERT_TRUE(Physics::capsuleCast({0, 1, 0}, {0, 3, 0}, 0.5f, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    // The sphere needs 8.5 m to touch, so a limit of 8 ends the sweep before contact.
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 1.0f, {1, 0, 0}, hit, 8.0f));
    // What the shape overlaps where it starts is not hit.
    EXPECT_FALSE(Physics::sphereCast({10, 0, 0}, 0.5f, {0, 0, -1}, hit, 1.0f));
}

// Static colliders join the library world together at the next query or step;
// those turned off, reshaped or moved before that must come out as if they had joined at once.
TEST_F(PhysicsQueryTest, StaticsChangedBeforeTheyJoinAreSeenAsTheyAreNow) {
    std::vector<BoxCollider*> row;
    // Post i stands at x = 2 + 2i. No query or frame runs until the raycast below, so the edits
    // that follow reach colliders still waiting to join.
    for (int i = 0; i < 40; ++i) row.push_back(wall(("Post" + std::to_string(i)).c_str(), {2.0f + 2.0f * float(i), 0, 0}));
    for (int i = 0; i <= 10; ++i) row[std::size_t(i)]->setEnabled(false);
    row[11]->size = {1, 0.2f, 4};  // now below the ray
    // Post12 now spans z = 1 to 5, out of the way of a ray at z = 0 and alone in front of one at z
    // = 3, where the other posts end at z = 2.
    row[12]->object().setPosition({24, 0, 3});
    RayHit hit;
    // Posts 0 to 10 are off, Post11's top is at 0.1, under the ray at 0.5, and Post12 has moved
    // aside, which leaves Post13 as the first in line.
    ASSERT_TRUE(Physics::raycast({0, 0.5f, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object()->name(), "Post13");
    ASSERT_TRUE(Physics::raycast({0, 0.5f, 3}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object()->name(), "Post12");
    // Post10 stands at x = 22, nearer than Post13, so turning it back on must make it the first
    // hit again.
    row[10]->setEnabled(true);
    world.runFrame();
    ASSERT_TRUE(Physics::raycast({0, 0.5f, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object()->name(), "Post10");
}

TEST_F(PhysicsQueryTest, CreatedCollidersAreSeenAtOnceAndMovesFromTheNextFrame) {
    BoxCollider* fresh = wall("Fresh", {4, 0, 0});
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}));
    SceneObject* thrown = world.createObject("Thrown");
    thrown->setPosition({-4, 0, 0});
    thrown->add<SphereCollider>();
    thrown->add<RigidBody>();
    RayHit hit;
    // Bodies are visible without a frame too, not just static boxes; this ray points away from
    // Fresh.
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {-1, 0, 0}, hit));
    EXPECT_EQ(hit.object(), thrown);

    fresh->object().setPosition({0, 0, 4});
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}));  // still where the frame found it
    world.runFrame();
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}));
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}));

    fresh->size = {1, 1, 10};  // a plain field write, caught up with on demand
    // Applies the new size without running a frame. The box now spans z = -1 to 9, so the ray from
    // z = 20 travels 11 m.
    Physics::catchUpWithScene();
    ASSERT_TRUE(Physics::raycast({0, 0, 20}, {0, 0, -1}, hit));
    EXPECT_NEAR(hit.distance, 11.0f, 1e-4f);

    fresh->setEnabled(false);  // leaving the world is seen at once
    EXPECT_FALSE(Physics::raycast({0, 0, 20}, {0, 0, -1}));
}

TEST_F(PhysicsQueryTest, FarHitsKeepTheirPrecision) {
    wall("Distant", {2000.5f, 0, 0});
    RayHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
    // Neighbouring floats near 2000 are about 0.0001 apart, so a 2 mm tolerance allows for some
    // rounding but no coarse error.
    EXPECT_NEAR(hit.distance, 2000.0f, 2e-3f);
}

TEST_F(PhysicsQueryTest, NonFiniteQueriesAreRefusedWithOneLine) {
    wall("Any", {3, 0, 0});
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {std::nanf(""), 0, 0}));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}));
    // SetUp cleared the log, so the two refused queries have left a single line between them.
    ASSERT_EQ(Log::instance().lines().size(), 1u);
    EXPECT_EQ(Log::instance().lines()[0], "error: ray query: origin and direction must be finite vectors");
}

TEST_F(PhysicsQueryTest, GravityIsReadAndSet) {
    EXPECT_EQ(Physics::gravity(), (Vec3{0, -9.81f, 0}));
    Physics::setGravity({0, -1.62f, 0});
    EXPECT_EQ(Physics::gravity(), (Vec3{0, -1.62f, 0}));
    // Gravity belongs to the state that a reset restores, so a scene that changes it does not
    // affect the next one.
    world.reset();
    EXPECT_EQ(Physics::gravity(), (Vec3{0, -9.81f, 0}));
}

}  // namespace
