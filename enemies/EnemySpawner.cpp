#include "enemies/EnemySpawner.h"

#include "flow/GameNames.h"
#include "platform/base/Random.h"
#include "platform/components/Renderer.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

void EnemySpawner::describe(ClassBuilder<EnemySpawner>& c) {
    c.field("spawnPoints", &EnemySpawner::spawnPoints)
        .field("enemyPrefabs", &EnemySpawner::enemyPrefabs)
        .field("amountEnemies", &EnemySpawner::amountEnemies)
        .field("yieldTimeMin", &EnemySpawner::yieldTimeMin)
        .field("yieldTimeMax", &EnemySpawner::yieldTimeMax)
        .field("enemiesToSpawnAtTheSameTime", &EnemySpawner::enemiesToSpawnAtTheSameTime)
        .field("wait_", &EnemySpawner::wait_)
        .field("disableRenderers", &EnemySpawner::disableRenderers)
        .op<&EnemySpawner::Spawn>("Spawn");
}
REGISTER_COMPONENT(EnemySpawner);

void EnemySpawner::onFirstTick() {
    for (const Ref<Renderer>& marker : disableRenderers)
        if (marker) marker->setEnabled(false);
}

// Reported once per physics step for each collider inside: the extra starts
// end at once while a batch is pending.
void EnemySpawner::onTriggerStay(Collider& other) {
    if (other.object().hasTag(Tag::Player)) startSequence(Spawn());
}

Sequence EnemySpawner::Spawn() {
    if (wait_) co_return;
    if (amountEnemies <= 0.0f) {
        World::get().destroy(&object());
        co_return;
    }
    // Without templates or spawn points there is no batch to release, and none is counted.
    if (!hasSomethingToSpawn()) co_return;
    wait_ = true;
    co_await wait(Random::instance().range(yieldTimeMin, yieldTimeMax));
    for (int i = 0; i < enemiesToSpawnAtTheSameTime; ++i) spawnOne();
    amountEnemies -= 1.0f;
    wait_ = false;
}

bool EnemySpawner::hasSomethingToSpawn() const { return !enemyPrefabs.empty() && !spawnPoints.empty(); }

// Template and spawn point are drawn independently: two of a batch may share a point.
void EnemySpawner::spawnOne() {
    Random& random = Random::instance();
    const std::shared_ptr<const Template>& prefab = enemyPrefabs[std::size_t(random.index(enemyPrefabs.size()))];
    const Ref<SceneObject>& point = spawnPoints[std::size_t(random.index(spawnPoints.size()))];
    if (!prefab || !point) return;
    World::get().instantiate(*prefab, point->position(), point->rotation());
}
