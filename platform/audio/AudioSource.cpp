/*
 * Keeps a source's play state by the engine clock and passes each start to SoundRecord and the
 * audio backend. Starting a clip or one-shot stores the time it will end, and isPlaying() compares
 * those times with the clock, so the answer never depends on the backend. The clip and the
 * one-shots have separate end times, but stop() clears both.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundRecord.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

namespace {
// A clip counts as finished this close to its end, as waits do.
constexpr double kEndSlack = 1e-6;
}  // namespace

void AudioSource::describe(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playAtStart", &AudioSource::playAtStart)
        .field("spatial", &AudioSource::spatial)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .op<&AudioSource::play>("play")
        .op<&AudioSource::stop>("stop")
        .op<&AudioSource::playOneShot>("playOneShot");
}
REGISTER_COMPONENT(AudioSource);

AudioSource::~AudioSource() {
    if (playing_) AudioBackend::instance().stop(*this);
}

void AudioSource::play() {
    if (!canSound(clip)) return;
    playing_ = true;
    // A second play() overwrites the end time, so the clip counts from its beginning again.
    clipEnds_ = soundingUntil(*clip);
    record(*clip, volume, loop);
    AudioBackend::instance().play(*this, *clip, 1.0f, false);
}

void AudioSource::stop() {
    // Must be read before the fields are cleared, since afterwards isPlaying() is false and the
    // backend would not be told.
    const bool wasSounding = isPlaying();
    playing_ = false;
    oneShotsEnd_ = 0.0;
    if (wasSounding) AudioBackend::instance().stop(*this);
}

bool AudioSource::isPlaying() const {
    const double now = Clock::time();
    // playing_ stays true after a clip runs out; the end time decides. A looping clip ignores it
    // and sounds until stop().
    const bool clipSounding = playing_ && (loop || now < clipEnds_ - kEndSlack);
    return clipSounding || now < oneShotsEnd_ - kEndSlack;
}

void AudioSource::playOneShot(ClipRef oneShot, float volumeScale) {
    if (!canSound(oneShot)) return;
    // Overlapping one-shots share the latest end: one ending at 12 s is not cut short by another
    // ending at 11 s.
    oneShotsEnd_ = std::max(oneShotsEnd_, soundingUntil(*oneShot));
    record(*oneShot, volume * volumeScale, false);
    AudioBackend::instance().play(*this, *oneShot, volumeScale, true);
}

void AudioSource::onEnable() {
    if (startedOnce_) return;
    // Set even when playAtStart is off, so a later enable never starts the clip by itself.
    startedOnce_ = true;
    if (playAtStart) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onFrameTick() {
    if (isPlaying()) AudioBackend::instance().update(*this);
}

bool AudioSource::canSound(const ClipRef& what) const { return what && activeAndEnabled(); }

void AudioSource::record(const AudioClip& what, float playVolume, bool looping) const {
    SoundRecord::instance().add(
        {what.name, object().position(), playVolume, pitch, looping, Clock::frameCount()});
}

// A pitch of 0 holds the clip still, so it never ends.
double AudioSource::soundingUntil(const AudioClip& what) const {
    // A negative pitch lasts as long as its positive twin: 3 s at pitch -2 or 2 started at 10 s
    // ends at 11.5 s.
    const float rate = std::fabs(pitch);
    if (rate == 0.0f) return std::numeric_limits<double>::infinity();
    return Clock::time() + double(what.length) / double(rate);
}
