/*
 * Copies the sound controller's emit flag to the wheel emitters every frame.
 */
#include "vehicles/SkitEmiter.h"

#include "platform/components/ParticleEmitter.h"
#include "platform/core/Describe.h"
#include "vehicles/SoundController.h"

void SkitEmiter::describe(ClassBuilder<SkitEmiter>& c) {
    c.field("skid", &SkitEmiter::skid)
        .field("emiterFL", &SkitEmiter::emiterFL)
        .field("emiterFR", &SkitEmiter::emiterFR)
        .field("emiterRL", &SkitEmiter::emiterRL)
        .field("emiterRR", &SkitEmiter::emiterRR);
}
REGISTER_COMPONENT(SkitEmiter);

void SkitEmiter::onFrameTick() {
    // Without a sound controller the emitters keep their last state.
    if (!skid) return;
    // Each emitter is checked on its own, so an unset one does not stop the others.
    for (const Ref<ParticleEmitter>* emitter : {&emiterFL, &emiterFR, &emiterRL, &emiterRR})
        if (ParticleEmitter* e = emitter->get()) e->emit = skid->emit;
}
