#pragma once
// A melee chaser: it wakes when the player comes within `chaseRange`, walks
// straight at him at a jittering 4 or 5 metres per second, stands inside
// `dontComeCloserRange`, strikes every `attackRepeatTime` seconds inside
// `attackRange`, and gives up beyond `giveUpRange`. It sets its position
// directly; it has no hit points of its own.
//
// Scene fields:
//   target               what is chased (the object tagged "Player", found at the first tick)
//   moveSpeed            this frame's speed
//   rotationSpeed        turn rate factor
//   attackRange, chaseRange, giveUpRange, dontComeCloserRange   distances
//   attackRepeatTime     seconds between strikes
//   anim                 carries the animation player
//   maximumHitPoints     the damage sent with every strike
//   hitPoints, checkRay  carried, unused
//   attack               strike sound
//   chasing              chase state
//   attackTime           game time before which no strike happens
//   idleAnim, walkAnim, attackAnim   clip names
//   myTransform          its own object, cached at creation
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class AnimationPlayer;

class AI : public Component {
public:
    Ref<SceneObject> target;
    float moveSpeed = 3.0f;
    float rotationSpeed = 3.0f;
    float attackRange = 3.0f;
    float chaseRange = 10.0f;
    float giveUpRange = 20.0f;
    float attackRepeatTime = 1.5f;
    Ref<SceneObject> anim;
    float maximumHitPoints = 5.0f;
    float hitPoints = 5.0f;
    ClipRef attack;
    bool chasing = false;
    float attackTime = 0.0f;
    bool checkRay = false;
    std::string idleAnim = "idle";
    std::string walkAnim = "walk";
    std::string attackAnim = "attack";
    int dontComeCloserRange = 4;
    Ref<SceneObject> myTransform;

    static void describe(ClassBuilder<AI>& c);

    void onCreate() override;
    void onFirstTick() override;
    void onFrameTick() override;

    // The scale that plays a one-shot at full volume through the source's own
    // volume; a silent source plays it at the plain scale 1.
    static float fullVolumeScale(float sourceVolume);

private:
    AnimationPlayer* animation() const;
    void chooseGait(float distanceToTarget);
    void chase(float distanceToTarget);
    void stepForward();
    void turnTowardsTarget();
    void strike();
    void standIdle();
    void playClip(const std::string& clip, float speed);
};
