#pragma once
// Tyre smoke: the four wheels' emitters run while the skid sound is loud.
//
// Scene fields:
//   skid                                  the car's sound controller
//   emiterFL, emiterFR, emiterRL, emiterRR   the emitters at the wheels
#include "platform/core/Component.h"

class ParticleEmitter;
class SoundController;

class SkitEmiter : public Component {
public:
    Ref<SoundController> skid;
    Ref<ParticleEmitter> emiterFL;
    Ref<ParticleEmitter> emiterFR;
    Ref<ParticleEmitter> emiterRL;
    Ref<ParticleEmitter> emiterRR;

    static void describe(ClassBuilder<SkitEmiter>& c);

    void onFrameTick() override;
};
