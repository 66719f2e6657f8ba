// What a level of zombies costs per frame: 100 zombies on a waypoint graph
// around the player, each running its timed sequences, moving its character
// mover and casting its sight line; those near the player chase and strike.
#include <benchmark/benchmark.h>

#include <string>

#include "enemies/AIzombie.h"
#include "enemies/AutoWayPoint.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kZombieSide = 10;     // 100 zombies
constexpr float kZombieSpacing = 7.0f;
constexpr int kWaypointSide = 7;    // 49 waypoints
constexpr float kWaypointSpacing = 10.0f;
constexpr float kLevelSize = 70.0f;
constexpr int kWarmUpFrames = 30;

void levelOfZombies() {
    World& world = World::get();
    world.reset();
    world.setFrameTime(kStep);
    world.setPhysicsStep(kStep);
    SceneObject* ground = world.createObject("Ground");
    ground->setPosition({kLevelSize / 2, -0.5f, kLevelSize / 2});
    ground->add<BoxCollider>()->setSize({kLevelSize * 2, 1, kLevelSize * 2});
    for (int i = 0; i < kWaypointSide * kWaypointSide; ++i) {
        SceneObject* point = world.createObject("Waypoint" + std::to_string(i));
        point->setPosition({5 + kWaypointSpacing * float(i % kWaypointSide), 1, 5 + kWaypointSpacing * float(i / kWaypointSide)});
        point->add<AutoWayPoint>();
    }
    SceneObject* player = world.createObject("Player");
    player->setTag("Player");
    player->setPosition({kLevelSize / 2, 0.9f, kLevelSize / 2});
    player->add<CapsuleCollider>()->setRadius(0.4f);
    for (int i = 0; i < kZombieSide * kZombieSide; ++i) {
        SceneObject* zombie = world.createObject("Zombie" + std::to_string(i));
        zombie->setTag("Enemy");
        zombie->setPosition({2 + kZombieSpacing * float(i % kZombieSide), 0.9f, 3 + kZombieSpacing * float(i / kZombieSide)});
        zombie->setEulerAngles({0, 37.0f * float(i), 0});
        CharacterMover* mover = zombie->add<CharacterMover>();
        mover->setRadius(0.4f);
        mover->setHeight(1.8f);
        auto* ai = zombie->add<AIzombie>();
        ai->dontComeCloserRange = 1.5f;
        ai->HitDistance = 2.0f;
        ai->damage = 10.0f;
        ai->anim = zombie;
        zombie->add<AnimationPlayer>()->setClips({{"Idle", 2.0f, {}}, {"Fury", 0.55f, {}}});
    }
    for (int i = 0; i < kWarmUpFrames; ++i) world.runFrame();
}

void FrameOfHundredZombies(benchmark::State& state) {
    levelOfZombies();
    for (auto _ : state) World::get().runFrame();
    World::get().reset();
}
// Ten seconds of play: the chasers close in on the player while the rest patrol.
BENCHMARK(FrameOfHundredZombies)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
