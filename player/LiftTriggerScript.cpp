#include "player/LiftTriggerScript.h"

#include "flow/GameNames.h"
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
        .field("waitTime", &LiftTriggerScript::waitTime)
        .field("IRuzspiests", &LiftTriggerScript::IRuzspiests)
        .op(Message::Action, &LiftTriggerScript::Action)
        .op(Message::ApplyDamage, &LiftTriggerScript::ApplyDamage)
        .op("Up", &LiftTriggerScript::Up)
        .op("Down", &LiftTriggerScript::Down);
}
REGISTER_COMPONENT(LiftTriggerScript);

Sequence LiftTriggerScript::Action() {
    if (IRuzspiests) co_return;  // still moving: this use is dropped
    if (canUse)
        Down();
    else
        Up();
    canUse = !canUse;
    IRuzspiests = true;
    co_await wait(waitTime);
    IRuzspiests = false;
}

void LiftTriggerScript::ApplyDamage() { startSequence(Action()); }

void LiftTriggerScript::Up() { move(kUpClip); }

void LiftTriggerScript::Down() { move(kDownClip); }

void LiftTriggerScript::move(const char* clip) {
    if (AnimationPlayer* animation = lift ? lift->get<AnimationPlayer>() : nullptr) animation->crossFade(clip);
    playLiftSound();
}

void LiftTriggerScript::playLiftSound() {
    if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(liftSound, fullVolumeScale(source->volume));
}

float LiftTriggerScript::fullVolumeScale(float sourceVolume) {
    return sourceVolume > 0.0f ? kFullVolume / sourceVolume : kFullVolume;
}
