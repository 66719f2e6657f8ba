/*
 * Fills in the steps that AreaExplosion's sequence calls: a random clip starts before the damage
 * goes out, three messages carry the same amount up from each collider, and finish decides when
 * the object goes. The clip left on the audio source by the first step sets the wait in the last.
 */
#include "effects/ExplosionAdvanced.h"

#include "effects/RandomClip.h"
#include "flow/GameNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

void ExplosionAdvanced::describe(ClassBuilder<ExplosionAdvanced>& c) {
    c.inherit<AreaExplosion>()
        .field("destryObject", &ExplosionAdvanced::destryObject)
        .field("explosionSounds", &ExplosionAdvanced::explosionSounds)
        .op<&ExplosionAdvanced::PlaySounds>("PlaySounds");
}
REGISTER_COMPONENT(ExplosionAdvanced);
REGISTER_COMPONENT_AS(ExplosionAdvanced, "Explosion-Advanced");

void ExplosionAdvanced::PlaySounds() {
    AudioSource* source = object().get<AudioSource>();
    if (!source || explosionSounds.empty()) return;
    source->clip = pickRandomClip(explosionSounds);
    source->play();
}

void ExplosionAdvanced::sendDamage(SceneObject& hit, float amount) {
    sendUpwards(hit, Message::ApplyDamage, amount);
    sendUpwards(hit, Message::PlayerDamage, amount);
    sendUpwards(hit, Message::Exploasion, amount);
}

// With a sound it goes once the clip has played; without one, destryObject decides.
Sequence ExplosionAdvanced::finish() {
    const AudioSource* source = object().get<AudioSource>();
    // The same condition as in PlaySounds, so it waits only when a sound was started. The wait
    // begins after the particle burst: a 2 second clip after a 0.5 second burst ends about 2.5
    // seconds in.
    if (source && !explosionSounds.empty()) {
        co_await wait(source->clip ? source->clip->length : 0.0f);
        World::get().destroy(&object());
        co_return;
    }
    if (destryObject) World::get().destroy(&object(), explosionTimeout);
}
