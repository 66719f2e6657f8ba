#pragma once
// A sound emitter on a scene object. The headless face hears nothing but
// records every start in SoundRecord and keeps time, so that isPlaying()
// answers as it would with a sound card.
//
// Scene fields:
//   clip         what play() plays
//   volume       0..1, scaled by one-shot volume scales
//   pitch        playback rate; the clip lasts length / |pitch|
//   loop         plays until stopped
//   playAtStart  plays when the component is first enabled on an active object
//   spatial      fades with distance from the listener (minDistance..maxDistance)
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class AudioSource : public Component {
public:
    ClipRef clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playAtStart = false;
    bool spatial = true;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    static void describe(ClassBuilder<AudioSource>& c);
    ~AudioSource() override;

    // Starts the clip from its beginning; a source that is disabled, on an
    // inactive object or without a clip stays silent.
    void play();
    void stop();
    // The clip, or any one-shot, is still sounding.
    bool isPlaying() const;
    // Plays a clip over whatever the source plays, without changing `clip`.
    void playOneShot(ClipRef oneShot, float volumeScale = 1.0f);

    void onEnable() override;
    void onDisable() override;
    void onFrameTick() override;

private:
    bool canSound(const ClipRef& what) const;
    void record(const AudioClip& what, float playVolume, bool looping) const;
    double soundingUntil(const AudioClip& what) const;

    bool playing_ = false;
    bool startedOnce_ = false;
    double clipEnds_ = 0.0;
    double oneShotsEnd_ = 0.0;
};
