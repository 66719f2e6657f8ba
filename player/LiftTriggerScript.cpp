/*
 * Each toggle sends the lift the other way and flips `canUse`, which so records where it was last
 * sent. Up and Down share one path, which fades the clip in and then plays the sound; called
 * directly as operations they leave `canUse` unchanged.
 */
#include "player/LiftTriggerScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/core/Describe.h"

namespace {
constexpr const char* kUpClip = "LiftUp";
constexpr const char* kDownClip = "LiftDown";
constexpr float kFullVolume = 1.0f;
}  // namespace

void LiftTriggerScript::describe(ClassBuilder<LiftTriggerScript>& c) {
    c.field("lift", &LiftTriggerScript::lift)
        .field("liftSound", &LiftTriggerScript::liftSound)
        .field("canUse", &LiftTriggerScript::canUse)
        .inherit<ToggleSwitch>()
        .op<&LiftTriggerScript::Up>("Up")
        .op<&LiftTriggerScript::Down>("Down");
}
REGISTER_COMPONENT(LiftTriggerScript);

void LiftTriggerScript::toggle() {
    if (canUse)
        Down();
    else
        Up();
    canUse = !canUse;
}

void LiftTriggerScript::Up() { move(kUpClip); }

void LiftTriggerScript::Down() { move(kDownClip); }

// A lift that is unset or has no animation player still gets its sound.
void LiftTriggerScript::move(const char* clip) {
    if (AnimationPlayer* animation = lift ? lift->get<AnimationPlayer>() : nullptr) animation->crossFade(clip);
    playLiftSound();
}

void LiftTriggerScript::playLiftSound() {
    if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(liftSound, fullVolumeScale(source->volume));
}

// A source at 0.5 gets a scale of 1 / 0.5 = 2, and 0.5 × 2 is 1 again.
float LiftTriggerScript::fullVolumeScale(float sourceVolume) {
    return sourceVolume > 0.0f ? kFullVolume / sourceVolume : kFullVolume;
}
