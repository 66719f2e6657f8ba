// How the engine's costs grow with a scene: resting bodies, chasing
// navigation agents on a terrain, bodies thrown by explosions, and the load
// of a scene of many objects. docs/performance.md reads these.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TerrainCollider.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpacing = 1.5f;
constexpr int kSettleFrames = 300;
constexpr int kTerrainCells = 64;
constexpr float kTerrainSize = 120.0f;
constexpr float kTerrainHeight = 3.0f;

int sideFor(int count) { return int(std::ceil(std::sqrt(float(count)))); }

void startWorld() {
    World& world = World::get();
    world.reset();
    world.setFrameTime(kStep);
    world.setPhysicsStep(kStep);
}

void groundOf(float size) {
    SceneObject* floor = World::get().createObject("Floor");
    floor->setPosition({0, -0.5f, 0});
    floor->add<BoxCollider>()->size = {size, 1, size};
}

void crateAt(int i, Vec3 at) {
    SceneObject* crate = World::get().createObject("Crate" + std::to_string(i));
    crate->setPosition(at);
    crate->add<BoxCollider>();
    crate->add<RigidBody>();
}

// A grid of crates resting on the floor, left until they all sleep: the frame a quiet level pays for them.
void FrameOfRestingBodies(benchmark::State& state) {
    const int count = int(state.range(0));
    const int side = sideFor(count);
    startWorld();
    groundOf(kSpacing * float(side) * 2 + 10);
    for (int i = 0; i < count; ++i) crateAt(i, {kSpacing * float(i % side), 0.5f, kSpacing * float(i / side)});
    for (int i = 0; i < kSettleFrames; ++i) World::get().runFrame();
    for (auto _ : state) World::get().runFrame();
    int awake = 0;
    for (RigidBody* b : World::get().findAllComponents<RigidBody>()) awake += b->sleeping() ? 0 : 1;
    state.counters["awake"] = awake;
    state.counters["per_body_ns"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    World::get().reset();
}
BENCHMARK(FrameOfRestingBodies)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Rolling ground made of one terrain collider, baked once for the agents.
void rollingTerrain() {
    auto grid = HeightGrid{};
    grid.size = {kTerrainSize, kTerrainSize};
    grid.height = kTerrainHeight;
    for (int r = 0; r <= kTerrainCells; ++r) {
        std::vector<float> row;
        for (int c = 0; c <= kTerrainCells; ++c)
            row.push_back(0.5f + 0.25f * std::sin(float(c) * 0.3f) * std::cos(float(r) * 0.25f));
        grid.rows.push_back(std::move(row));
    }
    SceneObject* ground = World::get().createObject("Terrain");
    ground->setPosition({-kTerrainSize / 2, 0, -kTerrainSize / 2});
    std::string error;
    ground->add<TerrainCollider>()->setHeights(std::move(grid), error);
}

// Agents spread over the terrain, each re-aiming at the player every frame: the
// navigation budget decides how many new paths a frame finds.
void FrameOfChasingAgents(benchmark::State& state) {
    const int count = int(state.range(0));
    const int side = sideFor(count);
    startWorld();
    rollingTerrain();
    SceneObject* player = World::get().createObject("Player");
    player->setPosition({0, kTerrainHeight, 0});
    std::vector<NavAgent*> agents;
    const float spread = kTerrainSize * 0.8f / float(side);
    for (int i = 0; i < count; ++i) {
        SceneObject* o = World::get().createObject("Chaser" + std::to_string(i));
        o->setPosition({-kTerrainSize * 0.4f + spread * float(i % side), kTerrainHeight, -kTerrainSize * 0.4f + spread * float(i / side)});
        agents.push_back(o->add<NavAgent>());
    }
    World::get().runFrame();  // bakes
    int frame = 0;
    for (auto _ : state) {
        // The player walks a circle, so paths go stale.
        const float t = float(frame++) * kStep;
        player->setPosition({20.0f * std::cos(t * 0.3f), kTerrainHeight, 20.0f * std::sin(t * 0.3f)});
        for (NavAgent* a : agents) a->setDestination(player->position());
        World::get().runFrame();
    }
    state.counters["per_agent_ns"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    World::get().reset();
}
BENCHMARK(FrameOfChasingAgents)->Arg(10)->Arg(100)->Arg(1000)->Iterations(300)->Unit(benchmark::kMicrosecond);

// Bodies at rest, thrown up by an explosion in their middle every second: the
// frames while they fly, collide and settle.
void FrameOfThrownBodies(benchmark::State& state) {
    const int count = int(state.range(0));
    const int side = sideFor(count);
    startWorld();
    groundOf(200.0f);
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < count; ++i) {
        crateAt(i, {kSpacing * float(i % side), 0.5f, kSpacing * float(i / side)});
        bodies.push_back(World::get().objectsInOrder().back()->get<RigidBody>());
    }
    const Vec3 centre{kSpacing * float(side) / 2, 0, kSpacing * float(side) / 2};
    for (int i = 0; i < 60; ++i) World::get().runFrame();
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 50 == 0)
            for (RigidBody* b : bodies) b->addExplosionForce(2000.0f, centre, kSpacing * float(side), 1.0f);
        World::get().runFrame();
    }
    World::get().reset();
}
BENCHMARK(FrameOfThrownBodies)->Arg(10)->Arg(100)->Arg(500)->Iterations(300)->Unit(benchmark::kMicrosecond);

// A scene file of N static boxes and a few bodies, parsed and built (not the
// navigation bake, which is on first use): the wait before a big level starts.
std::string sceneOfBoxes(int count) {
    const int side = sideFor(count);
    std::string s = R"({"scene":"Boxes","objects":[)";
    for (int i = 0; i < count; ++i) {
        if (i) s += ',';
        s += R"({"name":"Box)" + std::to_string(i) + R"(","position":[)" + std::to_string(2.0f * float(i % side)) + ",0," +
             std::to_string(2.0f * float(i / side)) + R"(],"components":[{"type":"BoxCollider"})" +
             (i % 10 == 0 ? R"(,{"type":"RigidBody"})" : "") + "]}";
    }
    return s + "]}";
}

void LoadOfObjects(benchmark::State& state) {
    const int count = int(state.range(0));
    const std::string text = sceneOfBoxes(count);
    for (auto _ : state) {
        state.PauseTiming();
        World::get().reset();
        state.ResumeTiming();
        auto scene = SceneLoader::loadText(text, "boxes.scene.json");
        World::get().startScene(*scene);
        // As the first frame does: the physics world takes in what the scene made.
        Physics::catchUpWithScene();
        state.PauseTiming();
        World::get().reset();
        state.ResumeTiming();
    }
    state.counters["per_object_ns"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(LoadOfObjects)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
