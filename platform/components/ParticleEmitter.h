#pragma once
// Emits short-lived particles at its object. The headless face keeps the
// particles' sizes and remaining lives so that their number can be checked.
//
// Scene fields:
//   emit                      emits continuously while true
//   minSize, maxSize          particle size, metres
//   minEnergy, maxEnergy      particle lifetime, seconds
//   minEmission, maxEmission  particles per second while emitting; also the size of a burst
#include <vector>

#include "platform/core/Component.h"

class ParticleEmitter : public Component {
public:
    bool emit = true;
    float minSize = 0.1f;
    float maxSize = 0.5f;
    float minEnergy = 1.0f;
    float maxEnergy = 2.0f;
    float minEmission = 10.0f;
    float maxEmission = 20.0f;

    static void describe(ClassBuilder<ParticleEmitter>& c);

    // A number of particles between minEmission and maxEmission, at once.
    void emitBurst();
    void clearParticles() { particles_.clear(); }
    int liveParticles() const { return int(particles_.size()); }

    void onFrameTick() override;

private:
    struct Particle {
        Vec3 position;
        float size;
        float energyLeft;
    };

    void spawn(int count);
    void ageParticles(float dt);

    std::vector<Particle> particles_;
    float emissionDue_ = 0.0f;  // fraction of a particle carried to the next frame
};
