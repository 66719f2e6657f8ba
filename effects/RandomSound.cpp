/*
 * Starts one sequence at the first tick, which picks and plays a clip, then waits out a fixed
 * lifetime and destroys the object.
 */
#include "effects/RandomSound.h"

#include "effects/RandomClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace {
constexpr float kLifetimeSeconds = 10.0f;
}  // namespace

void RandomSound::describe(ClassBuilder<RandomSound>& c) {
    c.field("bulletSounds", &RandomSound::bulletSounds)
        .field("audioRicochetteLength", &RandomSound::audioRicochetteLength)
        .op<&RandomSound::PlaySounds>("PlaySounds");
}
REGISTER_COMPONENT(RandomSound);

void RandomSound::onFirstTick() { startSequence(PlaySounds()); }

Sequence RandomSound::PlaySounds() {
    AudioSource* source = object().get<AudioSource>();
    // Without the empty check, the source's own clip would be replaced by null.
    if (source && !bulletSounds.empty()) {
        source->clip = pickRandomClip(bulletSounds);
        source->play();
    }
    // Outside the if, so an object with no source or no clips is removed too.
    co_await wait(kLifetimeSeconds);
    World::get().destroy(&object());
}
