// Colliders: shapes that code reshapes at run time, scale, triggers, the body
// a collider belongs to, bounds, meshes, terrains and ignored pairs.
#include <gtest/gtest.h>

#include "platform/components/MeshFilter.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/base/Log.h"
#include "tests/support/PhysicsTestWorld.h"

namespace {


// Puts colliders into a small world, changes them as running code would, and checks the result by
// casting rays at their surfaces or by dropping a ball on them. Where a test reshapes or moves
// something without running steps, Physics::catchUpWithScene() brings the change over before the
// ray is cast. Expected distances are the ray's start minus the surface's place, worked out from
// default sizes: a box of 1 and a sphere of radius 0.5. Tests of refused input also check that the
// earlier shape is still in force.
class PhysicsColliderTest : public PhysicsTestWorld {
protected:
    SceneObject* at(const char* name, Vec3 position) {
        SceneObject* o = world.createObject(name);
        o->setPosition(position);
        return o;
    }
    // Adds a ball with the default radius of 0.5, so on a surface at y 0 it comes to rest with its
    // centre at 0.5.
    RigidBody* droppedBall(Vec3 from) {
        SceneObject* o = at("Ball", from);
        o->add<SphereCollider>();
        return o->add<RigidBody>();
    }
    // Distance from `origin` along `direction` to the first surface, or -1.
    static float surfaceDistance(Vec3 origin, Vec3 direction) {
        RayHit hit;
        return Physics::raycast(origin, direction, hit) ? hit.distance : -1.0f;
    }
};

TEST_F(PhysicsColliderTest, CapsuleFollowsAxisHeightRadiusAndCentreChangedAtRunTime) {
    auto* capsule = at("Capsule", {0, 0, 0})->add<CapsuleCollider>();
    struct Case {
        CapsuleAxis axis;
        float height, radius;
        Vec3 center;
        Vec3 from, direction;
        float expected;
    };
    // The height is the full length including both round caps: along z, a height of 3 puts the tip
    // at -1.5, and a ray from -5 travels 3.5. A height under twice the radius cannot shorten the
    // caps, so 0.5 with radius 0.5 is a ball whose top is at 0.5.
    const Case cases[] = {
        {CapsuleAxis::Y, 2, 0.5f, {}, {0, 5, 0}, {0, -1, 0}, 4.0f},      // cap top at y 1
        {CapsuleAxis::X, 4, 0.5f, {}, {5, 0, 0}, {-1, 0, 0}, 3.0f},      // along x, 4 long
        {CapsuleAxis::Z, 3, 1.0f, {}, {0, 0, -5}, {0, 0, 1}, 3.5f},      // along z, 3 long
        {CapsuleAxis::Z, 3, 1.0f, {}, {0, 5, 0}, {0, -1, 0}, 4.0f},      // across it: its radius
        {CapsuleAxis::Y, 2, 0.5f, {0, 2, 0}, {0, 5, 0}, {0, -1, 0}, 2.0f},  // raised by its centre
        {CapsuleAxis::Y, 0.5f, 0.5f, {}, {0, 5, 0}, {0, -1, 0}, 4.5f},   // shorter than its caps: a ball
    };
    for (const Case& c : cases) {
        // All four properties are set for every case, so nothing carries over from the case before
        // on the one shared capsule.
        capsule->setAxis(c.axis);
        capsule->setHeight(c.height);
        capsule->setRadius(c.radius);
        capsule->setCenter(c.center);
        Physics::catchUpWithScene();
        EXPECT_NEAR(surfaceDistance(c.from, c.direction), c.expected, 1e-3f)
            << "axis " << int(c.axis) << " height " << c.height << " radius " << c.radius;
    }
}

TEST_F(PhysicsColliderTest, ShapesTakeTheirObjectsScale) {
    SceneObject* o = at("Scaled", {0, 0, 0});
    auto* box = o->add<BoxCollider>();
    box->setCenter({0, 1, 0});
    // The scale stretches the collider's offset as well as its size: the centre moves from 1 to 3,
    // the half height grows from 0.5 to 1.5, and the top is at 4.5.
    o->setLocalScale({2, 3, 1});
    Physics::catchUpWithScene();
    EXPECT_NEAR(surfaceDistance({0, 10, 0}, {0, -1, 0}), 10.0f - 4.5f, 1e-3f);  // centre 3, half height 1.5
    // This ray runs at the height of the raised centre and meets the side face at x 0.5 * 2 = 1.
    EXPECT_NEAR(surfaceDistance({10, 3, 0}, {-1, 0, 0}), 9.0f, 1e-3f);
    SceneObject* s = at("Ball", {20, 0, 0});
    s->add<SphereCollider>();
    s->setLocalScale({1, 4, 2});  // a sphere takes the largest scale
    Physics::catchUpWithScene();
    // The ray comes along x, where the object's own scale is 1, yet the radius is 0.5 * 4 = 2. The
    // surface is therefore at x 22, 8 from the start.
    EXPECT_NEAR(surfaceDistance({30, 0, 0}, {-1, 0, 0}), 8.0f, 1e-3f);
}

TEST_F(PhysicsColliderTest, TriggerLetsBodiesThroughAndSolidStopsThem) {
    auto* floor = at("Floor", {0, -0.5f, 0})->add<BoxCollider>();
    floor->setSize({10, 1, 10});
    floor->setTrigger(true);
    RigidBody* ball = droppedBall({0, 2, 0});
    // One second of free fall takes the ball from y 2 to about -3, clear of the slab, whose
    // underside is at -1.
    run(50);
    EXPECT_LT(ball->object().position().y, -1.0f);
    floor->setTrigger(false);
    ball->object().setPosition({0, 2, 0});
    // A move keeps the body's speed, so the speed from the first fall is cleared to make the
    // second drop start from rest.
    ball->setVelocity({});
    run(100);
    EXPECT_NEAR(ball->object().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsColliderTest, ColliderBelongsToTheNearestBodyAbove) {
    SceneObject* truck = at("Truck", {0, 5, 0});
    auto* body = truck->add<RigidBody>();
    // The cab is a child of the truck and has no body, so its box looks up the hierarchy and finds
    // the truck's. Hits on it are then reported for the truck.
    SceneObject* cab = world.createObject("Cab", truck);
    auto* cabBox = cab->add<BoxCollider>();
    SceneObject* loose = at("Loose", {5, 0, 0});
    auto* looseBox = loose->add<BoxCollider>();
    EXPECT_EQ(cabBox->attachedBody(), body);
    EXPECT_EQ(&cabBox->hitObject(), truck);
    EXPECT_EQ(looseBox->attachedBody(), nullptr);
    EXPECT_EQ(&looseBox->hitObject(), loose);
    // Without its body the collider is static and answers for itself.
    body->setEnabled(false);
    EXPECT_EQ(cabBox->attachedBody(), nullptr);
    EXPECT_EQ(&cabBox->hitObject(), cab);
    // Switching the body on or off changes the attachment at once; no step or catch-up runs
    // between these checks.
    body->setEnabled(true);
    EXPECT_EQ(cabBox->attachedBody(), body);
}

TEST_F(PhysicsColliderTest, PartOnAChildObjectMovesWithTheBody) {
    SceneObject* cart = at("Cart", {0, 5, 0});
    auto* body = cart->add<RigidBody>();
    body->setGravity(false);
    SceneObject* flag = world.createObject("Flag", cart);
    flag->setLocalPosition({0, 2, 0});
    flag->add<SphereCollider>();
    body->setVelocity({1, 0, 0});
    // One second at 1 m/s brings the cart to x 1, which is where the ray comes down. The ball on
    // the child tops out at 5 + 2 + 0.5 = 7.5, and the hit names the cart because the body is
    // there.
    run(50);
    RayHit hit;
    ASSERT_TRUE(Physics::raycast({1, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.object(), cart);
    EXPECT_NEAR(hit.point.y, 7.5f, 1e-3f);
    // Code moving the child moves that part within the body.
    flag->setLocalPosition({0, -2, 0});
    Physics::catchUpWithScene();
    ASSERT_TRUE(Physics::raycast({1, 20, 0}, {0, -1, 0}, hit));
    // The cart has stayed at y 5 and the part now hangs 2 below it, so its top is at 5 - 2 + 0.5 =
    // 3.5.
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
}

TEST_F(PhysicsColliderTest, BoundsAndTheirClosestPoint) {
    SceneObject* o = at("Crate", {1, 2, 3});
    auto* box = o->add<BoxCollider>();
    box->setSize({2, 4, 6});
    // Half the size on either side of the centre (1, 2, 3) gives corners at (0, 0, 0) and (2, 4,
    // 6).
    const Bounds b = box->bounds();
    EXPECT_NEAR(distance(b.min, {0, 0, 0}), 0.0f, 1e-4f);
    EXPECT_NEAR(distance(b.max, {2, 4, 6}), 0.0f, 1e-4f);
    // Each coordinate is clamped to the bounds separately: 10 becomes 2, 1 stays, and -5 becomes
    // 0.
    EXPECT_NEAR(distance(box->closestPointOnBounds({10, 1, -5}), {2, 1, 0}), 0.0f, 1e-4f);
    EXPECT_EQ(box->closestPointOnBounds({1, 1, 1}), (Vec3{1, 1, 1}));  // inside stays put
    o->setEulerAngles({0, 90, 0});  // bounds stay axis-aligned around the turned box
    // The quarter turn about y brings the box's 6 m side from z onto x.
    EXPECT_NEAR(box->bounds().size().x, 6.0f, 1e-3f);
}

TEST_F(PhysicsColliderTest, MeshColliderFromVerticesAndTriangles) {
    auto* mesh = at("Ramp", {0, 0, 0})->add<MeshCollider>();
    // Two triangles form a flat 10 by 10 square at y 0. Both are wound so that the cross product
    // of their first two edges points up, towards the falling ball.
    EXPECT_TRUE(mesh->setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2}));
    RigidBody* ball = droppedBall({0, 3, 0});
    run(100);
    EXPECT_NEAR(ball->object().position().y, 0.5f, 0.03f);

    // Index 2 needs a third vertex and there are just two. The call must return false, log one
    // line naming the object and the index, and leave the square in place. The check on the log's
    // size requires that nothing was logged earlier in the test.
    EXPECT_FALSE(mesh->setMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}));
    ASSERT_EQ(Log::instance().lines().size(), 1u);
    EXPECT_EQ(Log::instance().lines()[0], "error: MeshCollider on \"Ramp\": triangle index 2 is 2, outside 0..1");
    EXPECT_EQ(mesh->mesh()->triangleCount(), 2);  // the old surface stays
}

TEST_F(PhysicsColliderTest, MeshColliderAddedAtRunTimeTakesTheMeshFiltersMesh) {
    SceneObject* o = at("Skid", {0, 0, 0});
    Mesh& mesh = o->add<MeshFilter>()->mesh();
    // The mesh is filled before the collider is added, because the collider is expected to have
    // taken its two triangles as soon as add() returns.
    mesh.setVertices({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    mesh.setTriangles({0, 2, 1, 0, 3, 2});
    auto* collider = o->add<MeshCollider>();
    ASSERT_NE(collider->mesh(), nullptr);
    EXPECT_EQ(collider->mesh()->triangleCount(), 2);
    EXPECT_NEAR(surfaceDistance({0.5f, 3, 0.5f}, {0, -1, 0}), 3.0f, 1e-3f);
}

TEST_F(PhysicsColliderTest, MeshFieldTakesBuiltInShapesAndListsAndRefusesTheRest) {
    auto* mesh = at("Shape", {0, 0, 0})->add<MeshCollider>();
    const FieldInfo& field = *mesh->classInfo().field("mesh");
    struct Case {
        const char* json;
        bool accepted;
        int triangles;
    };
    // A box has 6 faces of 2 triangles, hence 12. The refused values are an unknown shape name, an
    // index list that is not a multiple of three, a vertex with two coordinates, and an object
    // with neither vertices nor triangles.
    const Case cases[] = {
        {"\"box\"", true, 12},
        {"\"plane\"", true, 2},
        {R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 2, 1]})", true, 1},
        {"\"cylinder\"", false, 0},
        {R"({"vertices": [[0,0,0]], "triangles": [0, 0]})", false, 0},
        {R"({"vertices": [[0,0]], "triangles": []})", false, 0},
        {R"({"asset": "meshes/rock.obj"})", false, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(field.set(mesh, Value(c.json), error), c.accepted) << c.json << ": " << error;
        if (c.accepted) {
            EXPECT_EQ(mesh->mesh()->triangleCount(), c.triangles) << c.json;
        } else {
            EXPECT_FALSE(error.empty()) << c.json;
        }
    }
    Physics::catchUpWithScene();
    // Checked after all the refusals, so it also proves that none of them replaced the triangle.
    // The order of the cases matters: the triangle must be the last accepted one.
    EXPECT_NEAR(surfaceDistance({0, 5, 0.2f}, {0, -1, 0}), 5.0f, 1e-3f);  // the last good one: a small triangle
}

TEST_F(PhysicsColliderTest, TerrainHeightsFromTheSceneField) {
    auto* terrain = at("Hills", {-10, 0, -10})->add<TerrainCollider>();
    std::string error;
    // Three rows and three columns over 20 by 20 m put the samples 10 m apart, from -10 to 10 on
    // both axes. Heights are fractions of "height", so the middle 1 stands for 4 m and the 0.5 for
    // 2 m.
    ASSERT_TRUE(terrain->classInfo().field("heights")->set(
        terrain, Value(R"({"size": [20, 20], "height": 4, "rows": [[0, 0, 0], [0, 1, 0], [0, 0.5, 0]]})"), error))
        << error;
    Physics::catchUpWithScene();
    // Rows run along z, columns along x, from the object's position.
    EXPECT_NEAR(surfaceDistance({0, 10, 0}, {0, -1, 0}), 6.0f, 1e-3f);   // row 1, column 1: 4 m up
    // Between samples the surface is interpolated: halfway from 4 to 2 is 3 m, so the ray travels
    // 7. Likewise the next one meets the middle of 4 and 0, at 2 m.
    EXPECT_NEAR(surfaceDistance({0, 10, 5}, {0, -1, 0}), 7.0f, 1e-3f);   // halfway to row 2 (2 m up)
    EXPECT_NEAR(surfaceDistance({-5, 10, 0}, {0, -1, 0}), 8.0f, 1e-3f);  // halfway to column 0 (flat)
    EXPECT_EQ(surfaceDistance({0, 10, 11}, {0, -1, 0}), -1.0f);          // beyond its last row

    struct Bad {
        const char* json;
        const char* reason;
    };
    // Each entry breaks one rule: uneven rows, a height above 1, a single row, a size of zero, and
    // a missing "height". The reason is searched for within the message, so other text may
    // surround it.
    const Bad bad[] = {
        {R"({"size": [20, 20], "height": 4, "rows": [[0, 0], [0]]})", "row 1 has 1 heights, row 0 has 2"},
        {R"({"size": [20, 20], "height": 4, "rows": [[0, 2], [0, 0]]})", "height 1 of row 0 is outside 0..1"},
        {R"({"size": [20, 20], "height": 4, "rows": [[0, 0]]})", "a terrain needs at least 2 rows of at least 2 heights"},
        {R"({"size": [0, 20], "height": 4, "rows": [[0, 0], [0, 0]]})", "a terrain's size must be two positive numbers"},
        {R"({"size": [20, 20], "rows": [[0, 0], [0, 0]]})", "not a height grid"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(terrain->classInfo().field("heights")->set(terrain, Value(b.json), error)) << b.json;
        EXPECT_NE(error.find(b.reason), std::string::npos) << error;
    }
    EXPECT_NEAR(surfaceDistance({0, 10, 0}, {0, -1, 0}), 6.0f, 1e-3f);  // unchanged
}

TEST_F(PhysicsColliderTest, IgnoredPairStopsColliding) {
    auto* floor = at("Floor", {0, -0.5f, 0})->add<BoxCollider>();
    floor->setSize({10, 1, 10});
    RigidBody* ghost = droppedBall({0, 0.5f, 0});
    RigidBody* solid = droppedBall({3, 0.5f, 0});
    // Both balls start in touch with the floor, so the pair is ignored while a contact already
    // exists and the ball has to drop out of it.
    run(20);
    ghost->object().get<SphereCollider>()->ignoreContactsWith(*floor);
    run(30);
    EXPECT_LT(ghost->object().position().y, -0.5f);
    // The second ball shows that the floor stays solid for everything except the ignored collider.
    EXPECT_NEAR(solid->object().position().y, 0.5f, 0.02f);
    // Passing false makes the pair collide again. The ball has fallen below the floor's top by
    // now, so it is lifted and stopped before the second drop.
    ghost->object().get<SphereCollider>()->ignoreContactsWith(*floor, false);
    ghost->object().setPosition({0, 2, 0});
    ghost->setVelocity({});
    run(100);
    EXPECT_NEAR(ghost->object().position().y, 0.5f, 0.02f);
}

}  // namespace
