#pragma once
// Every sound play, as the headless face records it for scenario checks.
#include <string>
#include <vector>

#include "platform/core/Math.h"

struct SoundPlay {
    std::string clip;  // clip name: asset file name without folder and extension, or the inline name
    Vec3 position;     // the source's world position when it started
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    std::uint64_t frame = 0;
};

class SoundRecord {
public:
    static SoundRecord& instance();
    void add(SoundPlay play);
    const std::vector<SoundPlay>& plays() const { return plays_; }
    void clear() { plays_.clear(); }

private:
    std::vector<SoundPlay> plays_;
};
