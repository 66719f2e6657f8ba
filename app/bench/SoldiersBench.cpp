// What a level with soldiers costs: one frame with 20 soldiers of the
// tactical-AI package fighting the player from behind crates (sight lines,
// cover searches, bursts of hitscan bullets, navigation on the path budget),
// and the same 20 on patrol.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/services/Soldier.h"

namespace {

constexpr int kSoldiers = 20;
constexpr int kCrates = 30;
constexpr double kFrame = 1.0 / 60.0;
// Long enough for every soldier to have seen the player and reached cover.
constexpr int kWarmUpFrames = 300;

SceneObject* box(const std::string& name, Vec3 at, Vec3 size) {
    SceneObject* o = World::get().createObject(name);
    o->setPosition(at);
    o->add<BoxCollider>()->setSize(size);
    return o;
}

void soldierAt(int index, Vec3 at, SceneObject* patrolA, SceneObject* patrolB) {
    SceneObject* o = World::get().createObject("Soldier" + std::to_string(index));
    o->setTag("Enemy");
    o->setPosition(at);
    o->setEulerAngles({0, 180, 0});
    o->add<RigidBody>()->setKinematic(true);
    auto* body = o->add<CapsuleCollider>();
    body->setRadius(0.35f);
    body->setHeight(1.8f);
    body->setCenter({0, 0.9f, 0});
    o->add<NavAgent>();
    o->add<AudioSource>();
    auto* soldier = o->add<Soldier>();
    soldier->patrolPoints = {patrolA, patrolB};
}

// The player at the origin; soldiers in a band 25 to 35 m away, crates between.
void yard(float playerDistance) {
    World& world = World::get();
    world.reset();
    world.setFrameTime(kFrame);
    box("Ground", {0, -0.5f, 0}, {160, 1, 160});
    for (int i = 0; i < kCrates; ++i)
        box("Crate" + std::to_string(i), {-30.0f + 2.0f * float(i), 0.7f, 20.0f + float(i % 3) * 2.0f}, {1.5f, 1.4f, 1.0f});
    SceneObject* player = world.createObject("Player");
    player->setTag("Player");
    player->setPosition({0, 1, 0});
    player->add<RigidBody>()->setKinematic(true);
    player->add<CapsuleCollider>();
    SceneObject* east = world.createObject("East");
    east->setPosition({30, 0, playerDistance});
    SceneObject* west = world.createObject("West");
    west->setPosition({-30, 0, playerDistance});
    for (int i = 0; i < kSoldiers; ++i)
        soldierAt(i, {-28.5f + 3.0f * float(i), 0, playerDistance + float(i % 2) * 4.0f}, east, west);
    for (int i = 0; i < kWarmUpFrames; ++i) world.runFrame();
}

void FrameWithTwentySoldiersFighting(benchmark::State& state) {
    yard(25.0f);
    for (auto _ : state) World::get().runFrame();
    int fighting = 0;
    for (Soldier* s : World::get().findAllComponents<Soldier>()) fighting += s->alerted() ? 1 : 0;
    state.counters["fighting"] = fighting;
    World::get().reset();
}
BENCHMARK(FrameWithTwentySoldiersFighting)->Unit(benchmark::kMicrosecond);

void FrameWithTwentySoldiersOnPatrol(benchmark::State& state) {
    yard(60.0f);  // beyond their sight
    for (auto _ : state) World::get().runFrame();
    World::get().reset();
}
BENCHMARK(FrameWithTwentySoldiersOnPatrol)->Unit(benchmark::kMicrosecond);

}  // namespace
