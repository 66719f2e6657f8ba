/*
 * Sets off particles, sound and light together: Explode starts the emitters and audio sources on
 * the object and below, then leaves the lights to a coroutine that switches them off after a wait.
 */
#include "platform/services/ExplosionKit.h"

#include "platform/audio/AudioSource.h"
#include "platform/components/Light.h"
#include "platform/components/ParticleEmitter.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

void ExplosionKit::describe(ClassBuilder<ExplosionKit>& c) {
    c.field("flashSeconds", &ExplosionKit::flashSeconds)
        .field("explosions", &ExplosionKit::explosions)
        .op<&ExplosionKit::Explode>("Explode");
}
REGISTER_COMPONENT(ExplosionKit);

void ExplosionKit::Explode() {
    ++explosions;
    for (ParticleEmitter* emitter : object().getAllInChildren<ParticleEmitter>(true)) emitter->emitBurst();
    for (AudioSource* source : object().getAllInChildren<AudioSource>(true)) source->play();
    startSequence(flash());
}

Sequence ExplosionKit::flash() {
    std::vector<Light*> lights = object().getAllInChildren<Light>(true);
    for (Light* light : lights) light->setOn(true);
    co_await wait(flashSeconds);
    // Looked up again, because the list taken before the wait may hold pointers to lights
    // destroyed meanwhile.
    for (Light* light : object().getAllInChildren<Light>(true)) light->setOn(false);
}
