/*
 * Runs a state machine once per frame: the distance to the player is stored first, then the tank
 * either freezes or acts on its current state. States steer only through the navigation agent, by
 * giving it a destination with speed and acceleration or by stopping it. Attacking here means
 * raising a flag and standing still. No transition leads back to Idle, so a tank that has noticed
 * the player stays engaged.
 */
#include "enemies/EnemyAI.h"

#include "flow/GameController.h"
#include "flow/GameNames.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"

namespace {
// Speed and acceleration go to the agent in pairs; the drive back to the start is the fastest at
// 12.
constexpr float kFarSpeed = 6.0f;
constexpr float kFarAcceleration = 10.0f;
constexpr float kNearSpeed = 10.0f;
constexpr float kNearAcceleration = 16.0f;
constexpr float kReturnSpeed = 12.0f;
constexpr float kReturnAcceleration = 16.0f;
}  // namespace

void EnemyAI::describe(ClassBuilder<EnemyAI>& c) {
    // The state names follow the order of the EnemyAIStatus enum, so a new state needs its name at
    // the same position.
    c.field("patrollingPoints", &EnemyAI::patrollingPoints)
        .field("player", &EnemyAI::player)
        .field("enemyAIStatus", &EnemyAI::enemyAIStatus, {"Idle", "Attack", "Follow", "Patrol", "Return", "Damage"})
        .field("enemyAIAgent", &EnemyAI::enemyAIAgent)
        .field("initialPosition", &EnemyAI::initialPosition)
        .field("patrolDistance", &EnemyAI::patrolDistance)
        .field("minAttackDistance", &EnemyAI::minAttackDistance)
        .field("maxAttackDistance", &EnemyAI::maxAttackDistance)
        .field("followDistance", &EnemyAI::followDistance)
        .field("initialPatrolIndex", &EnemyAI::initialPatrolIndex)
        .field("rotationSpeed", &EnemyAI::rotationSpeed)
        .field("enemyAttacking", &EnemyAI::enemyAttacking)
        .field("distance", &EnemyAI::distance)
        .op<&EnemyAI::EnemyFollow>("EnemyFollow")
        .op<&EnemyAI::EnemyAttack>("EnemyAttack")
        .op<&EnemyAI::EnemyReturn>("EnemyReturn")
        .op<&EnemyAI::EnemyPatrolling>("EnemyPatrolling")
        .op<&EnemyAI::RotateTowards>("RotateTowards")
        .op<&EnemyAI::EnemyDamage>("EnemyDamage");
}
REGISTER_COMPONENT(EnemyAI);

void EnemyAI::onFirstTick() {
    // Overwrites any player set in the scene, even with nothing; without a player the frame tick
    // does no work.
    player = World::get().findByTag(Tag::Player);
    enemyAIStatus = EnemyAIStatus::Idle;
    initialPosition = object().position();
}

void EnemyAI::onFrameTick() {
    if (!player) return;
    // The `::` is needed because the member `distance` hides the function of that name.
    distance = ::distance(object().position(), player->position());
    // The state is left untouched, so after a pause the tank carries on where it was, and driving
    // sets the destination anew.
    if (frozen()) {
        stopAgent();
        return;
    }
    actOnState();
}

bool EnemyAI::frozen() const { return GameController::gamePaused || GameController::playerHealth <= 0.0f; }

// A frame that changes the state waits for the next one to act on it; at
// either bound of the firing band an attacking tank does nothing.
void EnemyAI::actOnState() {
    // With the defaults 15, 40 and 80: at 79 an idle tank turns to Follow, at 40 Follow turns to
    // Attack, and at 39 it stops and attacks. At 14 it turns to Return and drives back up to and
    // including 15; at 16 it goes to Follow, and a frame later to Attack.
    switch (enemyAIStatus) {
        case EnemyAIStatus::Idle:
            if (distance < followDistance) setStatus(EnemyAIStatus::Follow);
            break;
        case EnemyAIStatus::Follow:
            if (distance > maxAttackDistance)
                EnemyFollow();
            else
                setStatus(EnemyAIStatus::Attack);
            break;
        case EnemyAIStatus::Attack:
            // Until EnemyAttack() runs, the agent keeps the destination it got while following, so
            // a tank at exactly the outer bound still rolls on towards the player.
            if (distance > minAttackDistance && distance < maxAttackDistance)
                EnemyAttack();
            else if (distance < minAttackDistance)
                setStatus(EnemyAIStatus::Return);
            else if (distance > maxAttackDistance)
                setStatus(EnemyAIStatus::Follow);
            break;
        case EnemyAIStatus::Return:
            if (distance <= minAttackDistance)
                EnemyReturn();
            else
                setStatus(EnemyAIStatus::Follow);
            break;
        case EnemyAIStatus::Patrol:
            EnemyPatrolling();
            break;
        case EnemyAIStatus::Damage:
            EnemyDamage();
            break;
    }
}

void EnemyAI::EnemyFollow() {
    if (!player) return;
    // With the default followDistance of 80 a pursuit starts well inside 130, so the gentle drive
    // applies only once the player has pulled far ahead.
    if (distance > kFarAway)
        drive(player->position(), kFarSpeed, kFarAcceleration);
    else
        drive(player->position(), kNearSpeed, kNearAcceleration);
}

void EnemyAI::EnemyAttack() {
    enemyAttacking = true;
    stopAgent();
}

void EnemyAI::EnemyReturn() {
    drive(initialPosition, kReturnSpeed, kReturnAcceleration);
    enemyAttacking = true;
}

// A new destination also sets a stopped agent moving again.
void EnemyAI::drive(Vec3 destination, float speed, float acceleration) {
    if (!enemyAIAgent) return;
    enemyAIAgent->setDestination(destination);
    enemyAIAgent->speed = speed;
    enemyAIAgent->acceleration = acceleration;
}

void EnemyAI::stopAgent() {
    if (enemyAIAgent) enemyAIAgent->stop();
}

// The patrol state is never entered; its route goes from point to point,
// turning towards each, and moves on within `patrolDistance` of it.
void EnemyAI::EnemyPatrolling() {
    if (patrollingPoints.empty()) return;
    // The index is a scene field and may be out of range: with four points, -1 becomes 0 and 9
    // becomes 3.
    initialPatrolIndex = clampi(initialPatrolIndex, 0, int(patrollingPoints.size()) - 1);
    const Ref<SceneObject>& point = patrollingPoints[std::size_t(initialPatrolIndex)];
    if (!point) return;
    // `point` still refers to the point just reached, so this frame steers to it and the next
    // frame takes the new one. The remainder closes the route: with four points, (3 + 1) % 4 is 0.
    if (::distance(object().position(), point->position()) < patrolDistance)
        initialPatrolIndex = (initialPatrolIndex + 1) % int(patrollingPoints.size());
    if (enemyAIAgent) enemyAIAgent->setDestination(point->position());
    RotateTowards(point);
}

void EnemyAI::RotateTowards(Ref<SceneObject> target) {
    if (!target) return;
    Vec3 toTarget = target->position() - object().position();
    // Height is dropped so that the tank stays level; a target straight above or below then leaves
    // no direction to look in, hence the zero test.
    toTarget.y = 0.0f;
    if (lengthSquared(toTarget) == 0.0f) return;
    // The share of the remaining turn made per frame: 20 * 0.016 s is 0.32, and from 0.05 s a
    // frame it reaches 1, the whole turn.
    object().setRotation(slerp(object().rotation(), lookRotation(toTarget), rotationSpeed * Clock::deltaTime()));
}
