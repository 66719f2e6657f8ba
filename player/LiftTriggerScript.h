#pragma once
// A lift switch, used like a door switch (a ToggleSwitch): each use sends a
// lift that is down up and one that is up down, with its sound, then ignores
// uses for waitTime seconds.
//
// Scene fields (and those of ToggleSwitch):
//   lift         carries an animation player with the clips "LiftUp" and "LiftDown"
//   liftSound    played once on this object's audio source, at full volume
//   canUse       the lift is up
#include "platform/core/Assets.h"
#include "player/ToggleSwitch.h"

class LiftTriggerScript : public ToggleSwitch {
public:
    Ref<SceneObject> lift;
    ClipRef liftSound;
    bool canUse = false;

    static void describe(ClassBuilder<LiftTriggerScript>& c);

    void Up();
    void Down();

    // The one-shot scale that plays the lift sound at full volume through a
    // source of `sourceVolume`; a silent source gets 1 rather than infinity.
    static float fullVolumeScale(float sourceVolume);

private:
    void toggle() override;
    void move(const char* clip);
    void playLiftSound();
};
