// The cost of a named message against a direct virtual call, and of a frame.
#include <benchmark/benchmark.h>

#include "platform/core/World.h"
#include "tests/support/TickCounter.h"

namespace {

// Three of the benchmarks deliver the same Hit to one object with ten counters by different
// routes, so their times compare directly; the fourth runs frames over a crowd. All share the one
// global World. Each resets it before building its scene and again after timing, to keep its
// objects out of the next benchmark.
constexpr int kComponentsOnTarget = 10;
constexpr int kObjectsInFrame = 1000;

SceneObject* objectWithCounters() {
    World::get().reset();
    SceneObject* o = World::get().createObject("Target");
    for (int i = 0; i < kComponentsOnTarget; ++i) o->add<TickCounter>();
    return o;
}

void NamedMessageToTenComponents(benchmark::State& state) {
    SceneObject* target = objectWithCounters();
    for (auto _ : state) benchmark::DoNotOptimize(sendMessage(*target, "Hit", 1.0f));
    World::get().reset();
}
BENCHMARK(NamedMessageToTenComponents);

// The same send by a name resolved once at the call site.
void NamedMessageByNameResolvedOnce(benchmark::State& state) {
    SceneObject* target = objectWithCounters();
    // Static, so the name is built once even though the library may call this function several
    // times to choose an iteration count.
    static const MessageName kHit("Hit");
    for (auto _ : state) benchmark::DoNotOptimize(sendMessage(*target, kHit, 1.0f));
    World::get().reset();
}
BENCHMARK(NamedMessageByNameResolvedOnce);

void DirectVirtualCallToTenComponents(benchmark::State& state) {
    SceneObject* target = objectWithCounters();
    // Collected before timing, so the loop pays for the calls and not for finding the components.
    std::vector<TickCounter*> counters = target->getAll<TickCounter>();
    for (auto _ : state) {
        for (TickCounter* c : counters) c->Hit(1.0f);
        benchmark::ClobberMemory();
    }
    World::get().reset();
}
BENCHMARK(DirectVirtualCallToTenComponents);

void FrameOfThousandTickingObjects(benchmark::State& state) {
    World::get().reset();
    for (int i = 0; i < kObjectsInFrame; ++i) World::get().createObject("Ticker")->add<TickCounter>();
    World::get().runFrame();  // first ticks
    for (auto _ : state) World::get().runFrame();
    World::get().reset();
}
BENCHMARK(FrameOfThousandTickingObjects);

}  // namespace
