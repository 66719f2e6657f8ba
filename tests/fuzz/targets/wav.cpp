// The sound reader: header sizes checked before anything is allocated.
#include <cstdint>
#include <string>

#include "platform/assets/SoundFile.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = fuzz::writeInput(data, size, "fuzz.wav");
    SoundSamples sound;
    std::string error;
    readSoundSamples(file, sound, error);
    return 0;
}
