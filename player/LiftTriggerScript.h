#pragma once
// A lift switch, used like a door switch: each use (Action, or a shot through
// ApplyDamage) sends a lift that is down up and one that is up down, with its
// sound, then ignores uses for waitTime seconds.
//
// Scene fields:
//   lift         carries an animation player with the clips "LiftUp" and "LiftDown"
//   liftSound    played once on this object's audio source, at full volume
//   canUse       the lift is up
//   waitTime     seconds after a use during which the switch ignores uses
//   IRuzspiests  a movement is in progress
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class LiftTriggerScript : public Component {
public:
    Ref<SceneObject> lift;
    ClipRef liftSound;
    bool canUse = false;
    float waitTime = 0.0f;
    bool IRuzspiests = false;

    static void describe(ClassBuilder<LiftTriggerScript>& c);

    Sequence Action();
    void ApplyDamage();
    void Up();
    void Down();

    // The one-shot scale that plays the lift sound at full volume through a
    // source of `sourceVolume`; a silent source gets 1 rather than infinity.
    static float fullVolumeScale(float sourceVolume);

private:
    void move(const char* clip);
    void playLiftSound();
};
