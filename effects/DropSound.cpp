/*
 * Contacts go through plauDropSound, which is also registered as an operation and so can be called
 * by name without a contact.
 */
#include "effects/DropSound.h"

#include "effects/RandomClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

namespace {
constexpr float kDropVolume = 0.7f;
}  // namespace

void DropSound::describe(ClassBuilder<DropSound>& c) {
    c.field("sound", &DropSound::sound).op<&DropSound::plauDropSound>("plauDropSound");
}
REGISTER_COMPONENT(DropSound);

void DropSound::onContactBegin(const Contact&) { plauDropSound(); }

void DropSound::plauDropSound() {
    AudioSource* source = object().get<AudioSource>();
    if (!source || sound.empty()) return;
    source->clip = pickRandomClip(sound);
    // Set again at each play, so a volume given to the source elsewhere does not last.
    source->volume = kDropVolume;
    source->play();
}
