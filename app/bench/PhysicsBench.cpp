// What physics and navigation cost: a step of a settled and of a busy pile,
// queries among many static colliders (each query first catches up with the
// scene), a character move, a navigation bake and a path.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace {

// Times the physics and navigation calls on three kinds of scene: a pile of crates, a grid of
// pillars, and a floor with obstacles. Each scene builder starts by resetting the shared World, so
// a benchmark calls its builder first and resets the World again when it is done. Most of the
// benchmarks call the physics or navigation directly instead of running frames, which keeps the
// rest of the engine out of the numbers.
constexpr float kStep = 0.02f;
constexpr int kPileSide = 10;          // 100 bodies
constexpr int kStaticGridSide = 32;    // 1024 static colliders
constexpr int kObstacleGridSide = 7;   // 49 obstacles on the navigation floor

// Centred at -0.5 and 1 thick, so the top surface lies at height 0. It adds to the current World,
// so the reset must come before it.
void floorOf(float size) {
    SceneObject* floor = World::get().createObject("Floor");
    floor->setPosition({0, -0.5f, 0});
    floor->add<BoxCollider>()->setSize({size, 1, size});
}

void pileOfCrates() {
    World::get().reset();
    World::get().setFrameTime(kStep);
    floorOf(100.0f);
    for (int i = 0; i < kPileSide * kPileSide; ++i) {
        SceneObject* crate = World::get().createObject("Crate" + std::to_string(i));
        // Ten crates to a row, with the height changing by row in a cycle of three: 0.5, 1.7, 2.9.
        // Crate 25 is in column 5, row 2, at (7.5, 2.9, 3).
        crate->setPosition({1.5f * float(i % kPileSide), 0.5f + 1.2f * float(i / kPileSide % 3), 1.5f * float(i / kPileSide)});
        crate->add<BoxCollider>();
        crate->add<RigidBody>();
    }
}

void gridOfPillars() {
    World::get().reset();
    for (int i = 0; i < kStaticGridSide * kStaticGridSide; ++i) {
        SceneObject* pillar = World::get().createObject("Pillar" + std::to_string(i));
        // The grid runs from 0 to 93 on both axes; pillar 33 stands at (3, 0, 3). The queries
        // below choose their points by this spacing.
        pillar->setPosition({3.0f * float(i % kStaticGridSide), 0, 3.0f * float(i / kStaticGridSide)});
        pillar->add<BoxCollider>();
    }
    // A few steps, as a running game has had, let the broadphase settle its trees.
    for (int i = 0; i < 4; ++i) PhysicsWorld::instance().physicsStep(kStep);
}

void StepOfAPileFalling(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Rebuilt for every iteration, outside the timing, because the 50 steps (one second of
        // game time) leave the crates moved.
        pileOfCrates();
        state.ResumeTiming();
        for (int i = 0; i < 50; ++i) {
            PhysicsWorld::instance().physicsStep(kStep);
            PhysicsWorld::instance().physicsReports();
        }
    }
    state.SetLabel("50 steps of 100 bodies");
    World::get().reset();
}
BENCHMARK(StepOfAPileFalling)->Unit(benchmark::kMillisecond);

void StepOfASettledPile(benchmark::State& state) {
    pileOfCrates();
    // Eight seconds of game time for the crates to come to rest, so the loop does not measure the
    // fall.
    for (int i = 0; i < 400; ++i) PhysicsWorld::instance().physicsStep(kStep);
    for (auto _ : state) {
        PhysicsWorld::instance().physicsStep(kStep);
        PhysicsWorld::instance().physicsReports();
    }
    World::get().reset();
}
BENCHMARK(StepOfASettledPile)->Unit(benchmark::kMicrosecond);

void RaycastAmongAThousandColliders(benchmark::State& state) {
    gridOfPillars();
    RayHit hit;
    // Starts midway between the rows at z 0 and z 3 and drifts 0.05 sideways for each unit
    // forward. At x 15 it has reached z 2.5, so it runs past several pillars before it nears one.
    for (auto _ : state) benchmark::DoNotOptimize(Physics::raycast({-5, 0, 1.5f}, {1, 0, 0.05f}, hit));
    World::get().reset();
}
BENCHMARK(RaycastAmongAThousandColliders)->Unit(benchmark::kMicrosecond);

// The fixed cost of a query, without the library's search: a short miss.
void ShortMissAmongAThousandColliders(benchmark::State& state) {
    gridOfPillars();
    // The point is the middle of the square between four pillars, and the ray goes straight up for
    // only 0.1, so there is next to nothing to search.
    for (auto _ : state) benchmark::DoNotOptimize(Physics::raycast({1.5f, 0, 1.5f}, {0, 1, 0}, 0.1f));
    World::get().reset();
}
BENCHMARK(ShortMissAmongAThousandColliders)->Unit(benchmark::kMicrosecond);

void OverlapSphereAmongAThousandColliders(benchmark::State& state) {
    gridOfPillars();
    // Centred on the pillar at column 10, row 10. Nine pillar centres lie within the radius: that
    // one, four at distance 3 and four at about 4.24; the next are 6 away.
    for (auto _ : state) benchmark::DoNotOptimize(Physics::overlapSphere({30, 0, 30}, 5.0f));
    World::get().reset();
}
BENCHMARK(OverlapSphereAmongAThousandColliders)->Unit(benchmark::kMicrosecond);

void CharacterMoveAlongTheFloor(benchmark::State& state) {
    World::get().reset();
    World::get().setFrameTime(kStep);
    floorOf(60.0f);
    SceneObject* player = World::get().createObject("Player");
    player->setPosition({0, 1.005f, 0});
    auto* mover = player->add<CharacterMover>();
    World::get().runFrame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mover->simpleMove({3, 0, 0}));
        state.PauseTiming();
        // Only x and z go back; the height the mover has reached is kept, so it is neither lifted
        // nor dropped. Without this the character would walk on towards the floor's edge, 30 units
        // away.
        player->setPosition({0, player->position().y, 0});  // back to the middle of the floor
        state.ResumeTiming();
    }
    World::get().reset();
}
BENCHMARK(CharacterMoveAlongTheFloor)->Unit(benchmark::kMicrosecond);

// Makes the colliders only and leaves the bake to the caller, so that one benchmark can time it
// and the other can keep it out of the timing. The blocks stand 8 apart, with gaps of 6 along x
// and 4 along z.
void navigationFloor() {
    World::get().reset();
    floorOf(60.0f);
    for (int i = 0; i < kObstacleGridSide * kObstacleGridSide; ++i) {
        SceneObject* block = World::get().createObject("Block" + std::to_string(i));
        block->setPosition({-24.0f + 8.0f * float(i % kObstacleGridSide), 1, -24.0f + 8.0f * float(i / kObstacleGridSide)});
        block->add<BoxCollider>()->setSize({2, 2, 4});
    }
}

void BakeOfAFloorWithObstacles(benchmark::State& state) {
    navigationFloor();
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::instance().bake());
    World::get().reset();
}
BENCHMARK(BakeOfAFloorWithObstacles)->Unit(benchmark::kMillisecond);

void PathAcrossAFloorWithObstacles(benchmark::State& state) {
    navigationFloor();
    // Baked here so that no path query in the loop has to pay for it.
    NavMesh::instance().bake();
    // Kept outside the loop so its storage can be reused from one path to the next.
    std::vector<Vec3> corners;
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::instance().findPath({-28, 0, -28}, {28, 0, 28}, corners));
    World::get().reset();
}
BENCHMARK(PathAcrossAFloorWithObstacles)->Unit(benchmark::kMicrosecond);

}  // namespace
