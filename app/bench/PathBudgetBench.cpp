// Navigation at level scale: a frame in which 1,000 agents all ask for a new
// path (as chasers do when their quarry moves), served on the per-frame path
// budget, against the same crowd without one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"

namespace {

// Builds a floor with 64 obstacles and a crowd of agents, then times giving every agent a new
// destination together with the frame that follows. The two benchmarks share all of this and
// differ only in the number handed to the path budget. That budget belongs to the shared NavMesh,
// so each run sets its own number before the timed loop.
constexpr int kAgents = 1000;
constexpr int kObstacleSide = 8;
// 1,048,576, far above the 1,000 requests of a frame, so the limit is never reached.
constexpr int kUnlimited = 1 << 20;

std::vector<NavAgent*> crowd() {
    World& world = World::get();
    world.reset();
    world.setFrameTime(1.0 / 60.0);
    SceneObject* floor = world.createObject("Floor");
    floor->setPosition({0, -0.5f, 0});
    floor->add<BoxCollider>()->setSize({120, 1, 120});
    for (int i = 0; i < kObstacleSide * kObstacleSide; ++i) {
        SceneObject* rock = world.createObject("Rock" + std::to_string(i));
        rock->setPosition({-42.0f + 12.0f * float(i % kObstacleSide), 1, -42.0f + 12.0f * float(i / kObstacleSide)});
        rock->add<BoxCollider>()->setSize({3, 2, 3});
    }
    std::vector<NavAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        SceneObject* o = world.createObject("Chaser" + std::to_string(i));
        // 40 columns by 25 rows make the 1,000 places. Agent 41 is in column 1, row 1, at x -52.25
        // and z -50.6; the whole crowd stays inside the floor's edges at 60.
        o->setPosition({-55.0f + 110.0f * float(i % 40) / 40.0f, 0, -55.0f + 110.0f * float(i / 40) / 25.0f});
        agents.push_back(o->add<NavAgent>());
    }
    world.runFrame();
    return agents;
}

void frameOfRepaths(benchmark::State& state, int perFrame) {
    std::vector<NavAgent*> agents = crowd();
    NavMesh::instance().pathBudget().setPerFrame(perFrame);
    float sway = 0.0f;
    for (auto _ : state) {
        // Climbs by 0.5 to 10.5, then jumps back to -10, so each frame's destination differs from
        // the one before.
        sway = sway > 10.0f ? -10.0f : sway + 0.5f;
        for (NavAgent* a : agents) a->setDestination({sway, 0, 50});
        World::get().runFrame();
    }
    World::get().reset();
}

void FrameWithAThousandAgentsRepathingOnTheBudget(benchmark::State& state) {
    frameOfRepaths(state, PathBudget::kDefaultPerFrame);
}
BENCHMARK(FrameWithAThousandAgentsRepathingOnTheBudget)->Unit(benchmark::kMillisecond);

void FrameWithAThousandAgentsRepathingUnbudgeted(benchmark::State& state) { frameOfRepaths(state, kUnlimited); }
BENCHMARK(FrameWithAThousandAgentsRepathingUnbudgeted)->Unit(benchmark::kMillisecond);

}  // namespace
