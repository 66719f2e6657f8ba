// What one physics tick of the car costs: the drivetrain, the four wheels
// (ground ray, spring, and the tyre in its sub-steps: ten at a standstill,
// the most there can be) and the anti-roll bars; then the same tick with the
// physics step and the frame around it. The budget is the tick itself, 20 ms
// of game time, shared with everything else in the scene.
#include <benchmark/benchmark.h>

#include "platform/core/World.h"
#include "tests/support/TestCar.h"

namespace {

constexpr float kStep = 0.02f;

TestCar carOnTrack() {
    World& world = World::get();
    world.reset();
    world.setFrameTime(kStep);
    world.setPhysicsStep(kStep);
    TestCar::flatTrack(300.0f);
    TestCar car = TestCar::build();
    for (int i = 0; i < 100; ++i) world.runFrame();  // settled on its springs, first ticks done
    return car;
}

void CarComponentsOnePhysicsTick(benchmark::State& state) {
    TestCar car = carOnTrack();
    std::vector<Component*> parts = {car.drivetrain};
    for (Wheel* w : car.wheels) parts.push_back(w);
    for (AntiRollBar* bar : car.root->getAll<AntiRollBar>()) parts.push_back(bar);
    for (auto _ : state)
        for (Component* part : parts) part->onPhysicsTick();
    state.SetLabel("drivetrain, 4 wheels x 10 sub-steps, 2 bars; budget 20 ms");
    World::get().reset();
}
BENCHMARK(CarComponentsOnePhysicsTick)->Unit(benchmark::kMicrosecond);

void CarFrameWithOnePhysicsTick(benchmark::State& state) {
    TestCar car = carOnTrack();
    for (auto _ : state) World::get().runFrame();
    benchmark::DoNotOptimize(car.speed());
    state.SetLabel("the whole frame: car ticks, physics step, reports; budget 20 ms");
    World::get().reset();
}
BENCHMARK(CarFrameWithOnePhysicsTick)->Unit(benchmark::kMicrosecond);

}  // namespace
