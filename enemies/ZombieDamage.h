#pragma once
// A zombie's hit points. Every hit on a living zombie flashes the score
// manager's hit marker; the killing one (0 counts as dead) spawns the ragdoll
// in the zombie's pose, awards 20 points and removes the zombie, which also
// takes it out of the "Enemy" count and ends its AIzombie.
//
// Scene fields:
//   maximumHitPoints  carried, unused
//   hitPoints         current hit points
//   deadReplacement   the ragdoll template (its root has a rigid body); unset: no ragdoll, no points
//   GOPos             where the ragdoll is placed (position and rotation)
//   scoreManager      the ScoreManager on the object named "ScoreManager", found at the first tick
#include <memory>

#include "platform/core/Component.h"

class ScoreManager;
class Template;

class ZombieDamage : public Component {
public:
    float maximumHitPoints = 100.0f;
    float hitPoints = 100.0f;
    std::shared_ptr<const Template> deadReplacement;
    Ref<SceneObject> GOPos;
    Ref<ScoreManager> scoreManager;

    static void describe(ClassBuilder<ZombieDamage>& c);

    void onFirstTick() override;

    void ApplyDamage(float damage);
    void Replace();

private:
    void findScoreManager();
    void spawnRagdoll();
};
