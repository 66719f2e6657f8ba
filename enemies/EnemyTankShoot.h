#pragma once
// The tank's shell launcher: once the tank attacks, a shell leaves from here
// along its forward axis at once and then every `shootDelay` seconds, with
// the launcher's sound. Silent while the game is paused or the player is dead.
//
// Scene fields:
//   projectilPrefab  the shell: a template with a rigid body
//   powerOfShoot     force given to the shell, once
//   shootDelay       seconds between shells (5, whatever the scene says)
//   lastShootTime    game time before which no shell leaves
//   enemyAI          the tank's brain, found on this object or above at the first tick
#include <memory>

#include "platform/core/Component.h"

class EnemyAI;
class Template;

class EnemyTankShoot : public Component {
public:
    std::shared_ptr<const Template> projectilPrefab;
    float powerOfShoot = 3000.0f;
    float shootDelay = 5.0f;
    float lastShootTime = 0.0f;
    Ref<EnemyAI> enemyAI;

    static void describe(ClassBuilder<EnemyTankShoot>& c);

    void onFirstTick() override;
    void onFrameTick() override;

    static constexpr float kShootDelay = 5.0f;

private:
    bool attacking() const;
    void shoot();
};
