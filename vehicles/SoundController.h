#pragma once
// The car's two looping sounds: the engine, pitched by rpm and louder with
// the throttle while someone drives, and the tyre skid, louder as the wheels
// slide (also on a car nobody drives). `emit` tells the tyre smoke to show.
//
// Scene fields:
//   engine, skid     the clips
//   playerIn         class-wide: somebody is driving (the car controllers write it)
//   go               kept for the scenes, not read
//   emit             the tyres are skidding
//   engineSource, skidSource   the sources it made at the first tick
//   car, drivetrain  on the same object
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class AudioSource;
class CarController;
class Drivetrain;

class SoundController : public Component {
public:
    ClipRef engine;
    ClipRef skid;
    static bool playerIn;
    Ref<SceneObject> go;
    bool emit = false;
    Ref<AudioSource> engineSource;
    Ref<AudioSource> skidSource;
    Ref<CarController> car;
    Ref<Drivetrain> drivetrain;

    static void describe(ClassBuilder<SoundController>& c);

    void onFirstTick() override;
    void onFrameTick() override;

    // A looping, silent source on a new child "audio" at the car's centre, already playing.
    AudioSource* CreateAudioSource(const ClipRef& clip);
    float enginePitch() const;
    float skidVolume() const;
};
