/*
 * Looks the audio source up afresh on each contact, so an object without one stays silent.
 */
#include "effects/HitSounds.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

void HitSounds::describe(ClassBuilder<HitSounds>&) {}
REGISTER_COMPONENT(HitSounds);

void HitSounds::onContactBegin(const Contact&) {
    if (AudioSource* source = object().get<AudioSource>()) source->play();
}
