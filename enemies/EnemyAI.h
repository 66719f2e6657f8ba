#pragma once
// The enemy tank's brain, on a navigation agent: it follows the player once he
// comes within `followDistance`, stops and attacks inside its firing band
// (`minAttackDistance` to `maxAttackDistance`), and drives back to where it
// started when he comes too close, attacking all the while. It stands still
// while the game is paused or the player is dead. Once it has attacked, its
// turret, cannon and launcher stay in attack mode.
//
// Scene fields:
//   patrollingPoints, patrolDistance, initialPatrolIndex, rotationSpeed   the patrol state's (never entered)
//   player            the object tagged "Player", found at the first tick
//   enemyAIStatus     the state: Idle, Attack, Follow, Patrol, Return, Damage
//   enemyAIAgent      the navigation agent that drives the tank
//   initialPosition   where it stood at the first tick
//   minAttackDistance, maxAttackDistance   the firing band
//   followDistance    an idle tank follows a player nearer than this
//   enemyAttacking    read by the turret, the cannon and the launcher
//   distance          to the player, every frame
#include <vector>

#include "platform/core/Component.h"

class NavAgent;

enum class EnemyAIStatus { Idle, Attack, Follow, Patrol, Return, Damage };

class EnemyAI : public Component {
public:
    std::vector<Ref<SceneObject>> patrollingPoints;
    Ref<SceneObject> player;
    EnemyAIStatus enemyAIStatus = EnemyAIStatus::Idle;
    Ref<NavAgent> enemyAIAgent;
    Vec3 initialPosition{};
    float patrolDistance = 5.0f;
    float minAttackDistance = 15.0f;
    float maxAttackDistance = 40.0f;
    float followDistance = 80.0f;
    int initialPatrolIndex = 0;
    float rotationSpeed = 20.0f;
    bool enemyAttacking = false;
    float distance = 0.0f;

    static void describe(ClassBuilder<EnemyAI>& c);

    void onFirstTick() override;
    void onFrameTick() override;

    void EnemyFollow();
    void EnemyAttack();
    void EnemyReturn();
    void EnemyPatrolling();
    void RotateTowards(Ref<SceneObject> target);
    void EnemyDamage() {}

    // Beyond this the tank drives slower and more gently.
    static constexpr float kFarAway = 130.0f;

private:
    bool frozen() const;
    void stopAgent();
    void drive(Vec3 destination, float speed, float acceleration);
    void actOnState();
    void setStatus(EnemyAIStatus next) { enemyAIStatus = next; }
};
