#pragma once
// Reads the PCM samples of a WAV file (8 or 16 bits, mono or stereo), the
// clips the sound backend plays.
#include <string>
#include <vector>

struct PcmClip {
    int channels = 0;
    int bitsPerSample = 0;
    int sampleRate = 0;
    std::vector<unsigned char> data;
};

// False with "FILE: what was expected" when the file is not such a WAV.
bool readWav(const std::string& file, PcmClip& clip, std::string& error);
