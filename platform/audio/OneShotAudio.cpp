/*
 * Builds a holder object at the given point, starts its source, then schedules the holder's
 * removal so the caller has nothing to clean up.
 */
#include "platform/audio/OneShotAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

SceneObject* playClipAt(ClipRef clip, Vec3 position, float volume, float pitch) {
    // Tested first: no object is created without a clip, and clip->length is read below.
    if (!clip) return nullptr;
    World& world = World::get();
    SceneObject* holder = world.createObject(kOneShotObjectName);
    holder->setPosition(position);
    AudioSource* source = holder->add<AudioSource>();
    source->clip = clip;
    source->volume = volume;
    source->pitch = pitch;
    source->play();
    world.destroy(holder, clip->length);
    return holder;
}
