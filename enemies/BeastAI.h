#pragma once
// A fast animal enemy that keeps its own hit points. It waits until the
// player comes near, chases him at a speed drawn anew each physics tick,
// crouches when close and attacks by leaping: a delayed jump with a large
// force, then a bite that hurts only if it landed within 1.5 units, then a
// push back. It moves by setting its position; its rigid body (rotation
// frozen, its own downward force) carries the jumps and the fall. Everything
// runs in the physics tick; no waypoints, no line of sight.
//
// Scene fields:
//   target                 what is chased; the object tagged "Player" at the first tick
//   moveSpeed              forward speed, re-drawn every physics tick
//   rotationSpeed          turn rate factor
//   attackRange            inside it the beast stops walking and attacks
//   chaseRange             an idle beast starts chasing inside it
//   giveUpRange            a chasing beast gives up beyond it
//   attackRepeatTime       seconds between attack attempts
//   anim                   carries the AnimationPlayer
//   dontComeCloserRange    inside it moveSpeed is 0
//   maxDamage, minDamage   the bite's damage is drawn between them
//   attack                 the bite sound
//   idleAnim, walkAnim, attackAnim (the leap), attackAnim2 (crouching), hitAnim   clip names
//   chasing, attackTime, checking, attemptToJump, isPlaying, grounded   state
//   attackdelay            seconds from the leap to the bite check
//   delayBeforeJump        seconds from the start of an attack to the leap
//   walkSound, audioStepLength   footstep clips and the seconds between them
//   maximumHitPoints, gotHitTimer   carried, unused
//   hitPoints              current hit points
//   detonationDelay        seconds from the killing hit to the death
//   deadReplacement        the corpse template with a rigid body; may be unset
//   gravity                downward acceleration the beast applies itself
//   scoreManager           the ScoreManager of the object tagged "ScoreManager"
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class AnimationPlayer;
class ScoreManager;
class Template;
struct Contact;

class BeastAI : public Component {
public:
    Ref<SceneObject> target;
    float moveSpeed = 3.0f;
    float rotationSpeed = 3.0f;
    float attackRange = 1.5f;
    float chaseRange = 10.0f;
    float giveUpRange = 20.0f;
    float attackRepeatTime = 1.0f;
    Ref<SceneObject> anim;
    float dontComeCloserRange = 3.0f;
    float maxDamage = 5.0f;
    float minDamage = 5.0f;
    ClipRef attack;
    std::string idleAnim = "idle";
    std::string walkAnim = "walk";
    std::string attackAnim = "attack";
    std::string attackAnim2 = "crouchLook";
    std::string hitAnim = "hit";
    bool chasing = false;
    float attackTime = 0.0f;
    bool checking = false;
    float attackdelay = 0.8f;
    float delayBeforeJump = 1.0f;
    std::vector<ClipRef> walkSound;
    float audioStepLength = 0.25f;
    bool isPlaying = false;
    bool attemptToJump = false;
    float maximumHitPoints = 100.0f;
    float hitPoints = 100.0f;
    float gotHitTimer = -1.0f;
    float detonationDelay = 0.0f;
    std::shared_ptr<const Template> deadReplacement;
    bool grounded = false;
    float gravity = 10.0f;
    Ref<ScoreManager> scoreManager;
    Ref<SceneObject> myTransform;

    static void describe(ClassBuilder<BeastAI>& c);

    void onCreate() override;
    void onFirstTick() override;
    void onPhysicsTick() override;
    void onContactStay(const Contact& contact) override;

    void ApplyDamage(float damage);
    void Detonate();
    Sequence checkInDelay();
    Sequence playWalkSounds();

private:
    void findScoreManager();
    void chase(float d);
    void idle(float d);
    void turnTowardsTarget();
    void walk();
    void bite();
    void applyOwnGravity();
    void crossFade(const std::string& clip);
    void stopSound();
    AnimationPlayer* animation() const;
};
