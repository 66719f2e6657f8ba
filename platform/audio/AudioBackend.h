#pragma once
// The seam between audio sources and whatever makes them heard. The headless
// face keeps the silent default; the windowed face installs one that plays
// through the sound card. Sources keep their own play state and timing, so a
// backend only mirrors them.
#include <memory>

#include "platform/core/Math.h"

class AudioSource;
class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // `volumeScale` multiplies the source's volume; a one-shot overlaps what the source already plays.
    virtual void play(const AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot) = 0;
    virtual void stop(const AudioSource& source) = 0;
    // Position, volume and pitch may have changed since play.
    virtual void update(const AudioSource& source) = 0;
    virtual void updateListener(Vec3 position, Quat rotation, float volume) = 0;

    static AudioBackend& instance();
    // Null puts the silent backend back.
    static void setInstance(std::unique_ptr<AudioBackend> backend);
    // The engine's stop: the backend in use goes (its device closes).
    static void remove();
};
