/*
 * Plays clips through OpenAL, with one AL source per voice and the voices grouped by the
 * AudioSource that started them. play() turns a clip into a cached AL buffer and starts a voice on
 * it; update() pushes the source's present volume, pitch and position to its voices, and stop()
 * drops them. Voices that ran out are cleared by play() and updateListener(), so one of the two
 * has to keep being called. open() comes first, because the AL calls work on the context it makes
 * current.
 */
#include "platform/windowed/openal/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/assets/SoundFile.h"
#include "platform/base/FaceLog.h"

namespace {

// OpenAL's axes are right-handed (forward is -z); ours look down +z.
Vec3 toAl(Vec3 v) { return {v.x, v.y, -v.z}; }

// The samples are 16-bit, so the channel count alone picks the format. OpenAL spatialises mono
// buffers only; a stereo clip plays without a position.
ALenum formatOf(const SoundInfo& info) { return info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

// A pitch of 0 holds the clip still; OpenAL needs a positive rate, so it plays at the slowest one.
constexpr float kSlowestPitch = 0.01f;

}  // namespace

// Owns the device and its context. A context must stop being current before it is destroyed, and
// be destroyed before its device closes. Either pointer can be null when open() gave up halfway.
struct OpenAlBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ~Device() {
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::open(std::string& why) {
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(nullptr);
    if (!device->device) {
        why = "no sound device";
        return nullptr;
    }
    device->context = alcCreateContext(device->device, nullptr);
    if (!device->context || !alcMakeContextCurrent(device->context)) {
        why = "the sound device refused a context";
        return nullptr;
    }
    // Gain falls as minDistance / distance and is held constant outside the two limits. With
    // minDistance 1 and maxDistance 50, a voice 4 units away plays at 1/4, and one 80 units away
    // at 1/50, not silent.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(device)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Device> device) : device_(std::move(device)) {}

// Sources go before buffers, since OpenAL refuses to delete a buffer that a source still uses.
// device_ is destroyed after this body, so the context is still there for these calls.
OpenAlBackend::~OpenAlBackend() {
    for (auto& [owner, voices] : voices_)
        for (const Voice& v : voices) alDeleteSources(1, &v.source);
    for (auto& [path, name] : buffers_)
        if (name) alDeleteBuffers(1, &name);
}

std::string OpenAlBackend::deviceName() const {
    const ALCchar* name = alcGetString(device_->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

// Counts the voices held, including those that finished since the last reapFinished().
int OpenAlBackend::voicesPlaying() const {
    int count = 0;
    for (auto& [owner, voices] : voices_) count += int(voices.size());
    return count;
}

// Inline clips have no file and stay silent; a file that cannot be played is reported once.
unsigned OpenAlBackend::buffer(const AudioClip& clip) {
    if (clip.path.empty() || clip.path == clip.name) return 0;
    auto it = buffers_.find(clip.path);
    if (it != buffers_.end()) return it->second;
    SoundSamples sound;
    std::string error;
    ALuint name = 0;
    if (readSoundSamples(assetFile(clip.path), sound, error)) {
        alGenBuffers(1, &name);
        alBufferData(name, formatOf(sound.info), sound.samples.data(), ALsizei(sound.samples.size() * sizeof(std::int16_t)),
                     sound.info.sampleRate);
    } else {
        FaceLog::error("sound " + error);
    }
    // A failure is stored too, as 0, so the file is not read and reported again at each play.
    // OpenAL has copied the samples by now, so the local ones can go.
    buffers_.emplace(clip.path, name);
    return name;
}

void OpenAlBackend::place(const Voice& voice, const AudioSource& source) const {
    const Vec3 at = toAl(source.object().position());
    // The scale was fixed when the voice started, while the source's volume is read afresh: volume
    // 0.5 with scale 0.5 gives 0.25.
    alSourcef(voice.source, AL_GAIN, std::max(0.0f, source.volume * voice.volumeScale));
    // The sign of the pitch is dropped, so -1.5 plays forwards at 1.5.
    alSourcef(voice.source, AL_PITCH, std::max(kSlowestPitch, std::fabs(source.pitch)));
    if (source.spatial) {
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(voice.source, AL_POSITION, at.x, at.y, at.z);
        alSourcef(voice.source, AL_REFERENCE_DISTANCE, source.minDistance);
        alSourcef(voice.source, AL_MAX_DISTANCE, source.maxDistance);
    } else {
        // Heard the same wherever the listener stands (music, the interface).
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
}

void OpenAlBackend::play(const AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot) {
    // Must run before the reference into voices_ is taken below, because it erases entries that
    // have become empty.
    reapFinished();
    const unsigned samples = buffer(clip);
    if (!samples) return;
    auto& voices = voices_[&source];
    if (!oneShot) {
        // play() restarts the source's own clip; its one-shots keep sounding.
        for (Voice& v : voices)
            if (!v.oneShot) alDeleteSources(1, &v.source);
        std::erase_if(voices, [](const Voice& v) { return !v.oneShot; });
    }
    Voice voice{0, volumeScale, oneShot};
    alGenSources(1, &voice.source);
    alSourcei(voice.source, AL_BUFFER, ALint(samples));
    // A one-shot ignores the source's loop flag. A looping voice never reaches the stopped state,
    // so reapFinished() would never remove it.
    alSourcei(voice.source, AL_LOOPING, !oneShot && source.loop ? AL_TRUE : AL_FALSE);
    place(voice, source);
    alSourcePlay(voice.source);
    voices.push_back(voice);
}

void OpenAlBackend::stop(const AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    for (const Voice& v : it->second) alDeleteSources(1, &v.source);
    voices_.erase(it);
}

void OpenAlBackend::update(const AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    for (const Voice& v : it->second) place(v, source);
}

void OpenAlBackend::updateListener(Vec3 position, Quat rotation, float volume) {
    reapFinished();
    // OpenAL wants the forward vector first, then up. An unrotated listener has forward (0, 0, 1),
    // which becomes (0, 0, -1).
    const Vec3 at = toAl(position), forward = toAl(rotation * Vec3::forward()), up = toAl(rotation * Vec3::up());
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, at.x, at.y, at.z);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, volume);
}

// Deletes the voices OpenAL reports as stopped, then drops sources left with none, so voices_
// holds no AudioSource pointer longer than its sounds need.
void OpenAlBackend::reapFinished() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        std::erase_if(it->second, [](const Voice& v) {
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state != AL_STOPPED) return false;
            alDeleteSources(1, &v.source);
            return true;
        });
        it = it->second.empty() ? voices_.erase(it) : std::next(it);
    }
}
