#pragma once
// Sound files (WAV and Ogg Vorbis) through libsndfile: their length for the
// headless face, their samples for the sound card.
#include <cstdint>
#include <string>
#include <vector>

struct SoundInfo {
    int channels = 0;
    int sampleRate = 0;
    std::int64_t frames = 0;
    float seconds() const { return sampleRate > 0 ? float(double(frames) / double(sampleRate)) : 0.0f; }
};

struct SoundSamples {
    SoundInfo info;
    std::vector<std::int16_t> samples;  // interleaved, info.frames × info.channels
};

// Limits checked before anything is allocated.
inline constexpr std::uintmax_t kMaxSoundFileBytes = 64u << 20;
inline constexpr int kMaxSoundSeconds = 600;
inline constexpr int kMinSampleRate = 1000, kMaxSampleRate = 192000;

// False with "FILE: what is wrong" for a file that cannot be played.
bool readSoundInfo(const std::string& file, SoundInfo& info, std::string& error);
bool readSoundSamples(const std::string& file, SoundSamples& sound, std::string& error);
