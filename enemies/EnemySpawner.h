#pragma once
// A trigger volume that releases enemies while the player stands in it: after
// a random pause one batch of templates appears at random spawn points, again
// and again while he stays, until the budget of batches is used up; the next
// visit after that removes the spawner. A batch already pending is released
// even if the player has left meanwhile.
//
// Scene fields:
//   spawnPoints                  where enemies appear (position and rotation)
//   enemyPrefabs                 what may appear
//   amountEnemies                batches still to release
//   yieldTimeMin, yieldTimeMax   the pause before a batch, seconds
//   enemiesToSpawnAtTheSameTime  enemies per batch
//   wait_                        a batch is pending
//   disableRenderers             the spawner's own markers, hidden from the first frame
#include <memory>
#include <vector>

#include "platform/core/Component.h"

class Renderer;
class Template;

class EnemySpawner : public Component {
public:
    std::vector<Ref<SceneObject>> spawnPoints;
    std::vector<std::shared_ptr<const Template>> enemyPrefabs;
    float amountEnemies = 20.0f;
    float yieldTimeMin = 2.0f;
    float yieldTimeMax = 5.0f;
    int enemiesToSpawnAtTheSameTime = 1;
    bool wait_ = false;
    std::vector<Ref<Renderer>> disableRenderers;

    static void describe(ClassBuilder<EnemySpawner>& c);

    void onFirstTick() override;
    void onTriggerStay(Collider& other) override;

    Sequence Spawn();

private:
    bool hasSomethingToSpawn() const;
    void spawnOne();
};
