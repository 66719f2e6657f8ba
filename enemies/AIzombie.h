#pragma once
// A zombie's behaviour as four nested timed sequences: Patrol walks the
// waypoint graph for the zombie's life and runs AttackPlayer on sight;
// AttackPlayer chases and runs Attack (a strike) when close and facing the
// player, or SearchPlayer at the last place it saw him. At any moment exactly
// one of them moves the zombie, through the CharacterMover on its object.
// Hit points and death are ZombieDamage's.
//
// Scene fields:
//   speed                     forward speed at full alignment, units per second
//   rotationSpeed             fraction of the remaining turn per second
//   shootRange                the chase is given up beyond three times this
//   attackRange               sight distance
//   shootAngle                degrees off the heading within which a strike starts
//   dontComeCloserRange       inside it the zombie turns without advancing
//   delayHitTime              seconds from the start of a strike to its damage
//   pickNextWaypointDistance  the next waypoint is chosen inside this distance
//   target                    what is hunted; unset: the object tagged "Player"
//   HitDistance               striking distance
//   damage                    sent with "PlayerDamage" on each strike
//   anim                      carries the AnimationPlayer ("Idle", "Fury")
//   attack, lastShot, walkSpeed   carried, unused
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class AutoWayPoint;
class CharacterMover;

class AIzombie : public Component {
public:
    float speed = 3.0f;
    float rotationSpeed = 5.0f;
    float shootRange = 15.0f;
    float attackRange = 30.0f;
    float shootAngle = 4.0f;
    float dontComeCloserRange = 5.0f;
    float delayHitTime = 0.35f;
    float pickNextWaypointDistance = 2.0f;
    Ref<SceneObject> target;
    float HitDistance = 0.0f;
    float damage = 0.0f;
    ClipRef attack;
    float lastShot = -10.0f;
    float walkSpeed = 2.0f;
    Ref<SceneObject> anim;

    static void describe(ClassBuilder<AIzombie>& c);

    void onFirstTick() override;
    void onDisable() override;

    Sequence Patrol();
    Sequence AttackPlayer();
    Sequence Attack();
    Sequence SearchPlayer(Vec3 position);

    bool CanSeeTarget() const;
    void MoveTowards(Vec3 position);
    void RotateTowards(Vec3 position);
    AutoWayPoint* PickNextWaypoint(AutoWayPoint* currentWaypoint) const;

private:
    Vec3 flatDirectionTo(Vec3 position) const;
    void turnAlong(Vec3 direction);
    void crossFade(const char* clip);
};
