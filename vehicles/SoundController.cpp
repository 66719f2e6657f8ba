/*
 * The first tick creates both looping sources and finds the car's parts; each frame then only
 * adjusts pitch and volume, without starting or stopping a sound. The engine follows the
 * drivetrain and needs a driver, while the skid follows the car's slip alone. The skid loudness
 * also decides the emit flag, so smoke and sound share one measure.
 */
#include "vehicles/SoundController.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "vehicles/CarController.h"
#include "vehicles/Drivetrain.h"

namespace {
constexpr const char* kSourceName = "audio";
constexpr float kPitchPerRevRange = 1.3f;
constexpr float kIdlePitch = 0.5f;
constexpr float kThrottleVolume = 0.6f, kIdleVolume = 0.4f;
constexpr float kSkidVolumePerSlip = 0.2f, kSkidVolumeOffset = 0.5f;
constexpr float kSmokeVolume = 0.1f;
}  // namespace

bool SoundController::playerIn = false;

void SoundController::describe(ClassBuilder<SoundController>& c) {
    c.field("engine", &SoundController::engine)
        .field("skid", &SoundController::skid)
        .classField("playerIn", &SoundController::playerIn)
        .field("go", &SoundController::go)
        .field("emit", &SoundController::emit)
        .field("engineSource", &SoundController::engineSource)
        .field("skidSource", &SoundController::skidSource)
        .field("car", &SoundController::car)
        .field("drivetrain", &SoundController::drivetrain);
}
REGISTER_COMPONENT(SoundController);

AudioSource* SoundController::CreateAudioSource(const ClipRef& clip) {
    SceneObject* holder = World::get().createObject(kSourceName, &object());
    holder->setLocalPosition(Vec3::zero());
    holder->setLocalRotation(Quat::identity());
    AudioSource* source = holder->add<AudioSource>();
    source->clip = clip;
    source->loop = true;
    source->volume = 0.0f;
    // Started at zero volume, so nothing is heard until a frame tick raises it.
    source->play();
    return source;
}

// The sources must exist before onFrameTick can drive them; a missing car or drivetrain just
// leaves that sound silent.
void SoundController::onFirstTick() {
    engineSource = CreateAudioSource(engine);
    skidSource = CreateAudioSource(skid);
    car = object().get<CarController>();
    drivetrain = object().get<Drivetrain>();
}

void SoundController::onFrameTick() {
    if (AudioSource* source = engineSource.get()) {
        const bool driven = playerIn && drivetrain;
        source->pitch = driven ? enginePitch() : 0.0f;
        // Volume runs from 0.4 with the throttle closed to 1.0 at full throttle.
        source->volume = driven ? drivetrain->throttle * kThrottleVolume + kIdleVolume : 0.0f;
    }
    const float skidLoudness = skidVolume();
    if (AudioSource* source = skidSource.get()) source->volume = skidLoudness;
    // The threshold is reached at a slip of about 3, a little after the skid becomes audible.
    emit = skidLoudness > kSmokeVolume;
}

// A rev limit of 0 leaves the idle pitch.
float SoundController::enginePitch() const {
    if (!drivetrain) return kIdlePitch;
    // At half the rev limit the pitch is 0.5 × 1.3 + 0.5 = 1.15, and at the limit 1.8. The zero
    // test avoids a division by zero.
    const float revRange = drivetrain->maxRPM != 0.0f ? drivetrain->rpm / drivetrain->maxRPM : 0.0f;
    return revRange * kPitchPerRevRange + kIdlePitch;
}

float SoundController::skidVolume() const {
    if (!car) return 0.0f;
    // The offset keeps small slips silent: up to 2.5 gives 0, 5 gives 0.5, and 7.5 or more gives
    // full volume. The sign of the slip does not matter.
    return clamp01(std::fabs(car->slipVelo()) * kSkidVolumePerSlip - kSkidVolumeOffset);
}
