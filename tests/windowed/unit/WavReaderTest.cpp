// Clips for the sound card: PCM WAV files read, other files refused with a reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/windowed/openal/WavReader.h"

namespace fs = std::filesystem;

namespace {

// WAV numbers are stored low byte first whatever the machine: 0x0102 becomes the bytes 02 01.
void put16(std::string& s, std::uint16_t v) { s += char(v & 0xff), s += char(v >> 8); }
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xff);
}

// Builds a WAV file in memory at 22050 samples a second, with chunks in the order fmt, LIST, data.
// Without withData the data chunk is missing altogether, which is not the same as having one of
// zero bytes.
std::string wav(std::uint16_t format, std::uint16_t channels, std::uint16_t bits, std::uint32_t dataBytes,
                bool withData = true) {
    std::string fmt;
    put16(fmt, format);
    put16(fmt, channels);
    put32(fmt, 22050);
    // Bytes per second, then bytes per sample frame: 16-bit stereo gives 88200 and 4.
    put32(fmt, 22050u * channels * bits / 8);
    put16(fmt, std::uint16_t(channels * bits / 8));
    put16(fmt, bits);
    std::string body = "WAVEfmt ";
    put32(body, std::uint32_t(fmt.size()));
    body += fmt;
    // A chunk the reader has no use for sits between the format and the samples, so it must be
    // skipped by its size and data cannot be expected at a fixed place.
    body += "LIST";
    put32(body, 4);
    body += "INFO";
    if (withData) {
        body += "data";
        put32(body, dataBytes);
        body += std::string(dataBytes, '\x7f');
    }
    std::string file = "RIFF";
    // The RIFF size leaves out its own 8 bytes, the tag and the size field.
    put32(file, std::uint32_t(body.size()));
    return file + body;
}

// Binary mode keeps bytes that look like line ends unchanged, and the unnamed stream closes before
// the path is returned.
fs::path writeFile(const std::string& name, const std::string& bytes) {
    const fs::path file = fs::temp_directory_path() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

TEST(WavReader, ReadsPcmPastOtherChunks) {
    const fs::path file = writeFile("thicket-wav-ok.wav", wav(1, 2, 16, 400));
    PcmClip clip;
    std::string error;
    ASSERT_TRUE(readWav(file.string(), clip, error)) << error;
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.bitsPerSample, 16);
    EXPECT_EQ(clip.sampleRate, 22050);
    // The size is counted in bytes: 400 bytes are 100 frames of 16-bit stereo.
    EXPECT_EQ(clip.data.size(), 400u);
    fs::remove(file);
}

TEST(WavReader, RefusesWhatItCannotPlay) {
    // Each file has one thing wrong with it. In the short one the samples start at byte 56, so
    // cutting at 80 leaves 24 of the 100 bytes its header promises.
    const struct {
        const char* name;
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"thicket-wav-text.wav", "hello, not a sound", "expected a RIFF WAVE file"},
        {"thicket-wav-adpcm.wav", wav(2, 1, 4, 10), "expected PCM samples (format 1)"},
        {"thicket-wav-24bit.wav", wav(1, 1, 24, 12), "expected 8 or 16-bit mono or stereo samples"},
        {"thicket-wav-nodata.wav", wav(1, 1, 16, 0, false), "no data chunk"},
        {"thicket-wav-short.wav", wav(1, 1, 16, 100).substr(0, 80), "data chunk shorter than its header says"},
    };
    for (const auto& c : cases) {
        const fs::path file = writeFile(c.name, c.bytes);
        PcmClip clip;
        std::string error;
        EXPECT_FALSE(readWav(file.string(), clip, error)) << c.name;
        EXPECT_EQ(error, file.string() + ": " + c.fault) << c.name;
        fs::remove(file);
    }
    PcmClip clip;
    std::string error;
    EXPECT_FALSE(readWav("/nonexistent/x.wav", clip, error));
    EXPECT_EQ(error, "/nonexistent/x.wav: cannot be read");
}

}  // namespace
