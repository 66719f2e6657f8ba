/*
 * Ages, removes and spawns particles at the object's position. Bursts and continuous emission both
 * go through spawn, which keeps the cap on live particles.
 */
#include "platform/components/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/base/Random.h"

namespace {
// Keeps a mistyped emission rate from eating the memory.
constexpr std::size_t kMaxParticles = 10000;
}  // namespace

void ParticleEmitter::describe(ClassBuilder<ParticleEmitter>& c) {
    c.field("emit", &ParticleEmitter::emit)
        .field("minSize", &ParticleEmitter::minSize)
        .field("maxSize", &ParticleEmitter::maxSize)
        .field("minEnergy", &ParticleEmitter::minEnergy)
        .field("maxEnergy", &ParticleEmitter::maxEnergy)
        .field("minEmission", &ParticleEmitter::minEmission)
        .field("maxEmission", &ParticleEmitter::maxEmission)
        .op<&ParticleEmitter::emitBurst>("emitBurst")
        .op<&ParticleEmitter::clearParticles>("clearParticles");
}
REGISTER_COMPONENT(ParticleEmitter);

// Uses the emission range as a count, not a rate, and works even while emit is false.
void ParticleEmitter::emitBurst() { spawn(int(std::lround(Random::instance().range(minEmission, maxEmission)))); }

void ParticleEmitter::onFrameTick() {
    const float dt = Clock::deltaTime();
    // Ageing comes before spawning, so new particles lose no life in the frame they appear.
    ageParticles(dt);
    if (!emit) {
        // Drops the carried fraction, so emission starts from zero when emit is turned on again.
        emissionDue_ = 0.0f;
        return;
    }
    emissionDue_ += Random::instance().range(minEmission, maxEmission) * dt;
    // At a rate of 15 and frames of 0.05 s, the first frame has 0.75 due and spawns none; the
    // second has 1.5, spawns one and carries 0.5.
    const float whole = std::floor(emissionDue_);
    emissionDue_ -= whole;
    spawn(int(whole));
}

void ParticleEmitter::spawn(int count) {
    const Vec3 at = object().position();
    Random& random = Random::instance();
    // At the cap the rest of the count is dropped, not postponed.
    for (int i = 0; i < count && particles_.size() < kMaxParticles; ++i)
        particles_.push_back({at, random.range(minSize, maxSize), random.range(minEnergy, maxEnergy)});
}

void ParticleEmitter::ageParticles(float dt) {
    for (Particle& p : particles_) p.energyLeft -= dt;
    std::erase_if(particles_, [](const Particle& p) { return p.energyLeft <= 0.0f; });
}
