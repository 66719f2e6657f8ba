/*
 * Checks a sound file against the size, channel, rate and length limits, then gives either its
 * format alone or its samples decoded to 16-bit. Both public readers go through open(), which
 * looks at the file size first, then at the WAV chunks, and only then lets libsndfile parse the
 * header. A failed step writes its message through fail() and ends the read.
 */
#include "platform/assets/SoundFile.h"

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// WAV sizes are little-endian, so the bytes 10 00 00 00 (hex) give 16. The top byte is widened
// before its shift because a value of 128 or more would not fit a signed int.
std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

bool fail(std::string& error, const std::string& file, const std::string& what) {
    error = file + ": " + what;
    return false;
}

// libsndfile quietly shortens a WAV whose data chunk claims more than the file
// holds; we refuse it instead, so that a cut-off download is noticed.
bool wavDataFits(const std::string& file, std::uintmax_t fileSize, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12) || std::string(reinterpret_cast<char*>(header), 4) != "RIFF")
        return true;  // not a WAV: libsndfile decides
    // Chunks start after the 12-byte RIFF header, each with a 4-byte id and a 4-byte size.
    std::uintmax_t at = 12;
    unsigned char chunk[8];
    while (at + 8 <= fileSize && in.seekg(std::streamoff(at)) && in.read(reinterpret_cast<char*>(chunk), 8)) {
        const std::uint32_t size = le32(chunk + 4);
        if (std::string(reinterpret_cast<char*>(chunk), 4) == "data") {
            // The loop condition keeps at + 8 within fileSize, so this unsigned subtraction cannot
            // wrap.
            if (size > fileSize - at - 8)
                return fail(error, file, "data chunk claims " + std::to_string(size) + " bytes but the file holds " +
                                             std::to_string(fileSize - at - 8));
            return true;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes. The
        // 64-bit sum keeps a huge claimed size from wrapping back into the file.
        at += 8 + std::uintmax_t(size) + (size & 1);
    }
    return fail(error, file, "no data chunk");
}

struct Closer {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SoundHandle = std::unique_ptr<SNDFILE, Closer>;

SoundHandle open(const std::string& file, SoundInfo& info, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return fail(error, file, "cannot be read"), nullptr;
    if (size > kMaxSoundFileBytes)
        return fail(error, file, "is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(kMaxSoundFileBytes)), nullptr;
    if (!wavDataFits(file, size, error)) return nullptr;
    SF_INFO sf{};
    SoundHandle handle(sf_open(file.c_str(), SFM_READ, &sf));
    // With no handle to ask, sf_strerror(nullptr) gives the reason for the failed open.
    if (!handle) return fail(error, file, std::string("not a WAV or Ogg Vorbis file (") + sf_strerror(nullptr) + ")"), nullptr;
    if (sf.channels < 1 || sf.channels > 2) return fail(error, file, "expected mono or stereo samples"), nullptr;
    if (sf.samplerate < kMinSampleRate || sf.samplerate > kMaxSampleRate)
        return fail(error, file, "sample rate " + std::to_string(sf.samplerate) + " is outside " + std::to_string(kMinSampleRate) +
                                     " to " + std::to_string(kMaxSampleRate)), nullptr;
    if (sf.frames <= 0) return fail(error, file, "holds no samples"), nullptr;
    // At 44100 Hz the limit is 600 × 44100 = 26460000 frames.
    if (sf.frames > std::int64_t(kMaxSoundSeconds) * sf.samplerate)
        return fail(error, file, "is longer than " + std::to_string(kMaxSoundSeconds) + " seconds"), nullptr;
    info.channels = sf.channels;
    info.sampleRate = sf.samplerate;
    info.frames = sf.frames;
    return handle;
}

}  // namespace

bool readSoundInfo(const std::string& file, SoundInfo& info, std::string& error) { return open(file, info, error) != nullptr; }

bool readSoundSamples(const std::string& file, SoundSamples& sound, std::string& error) {
    SoundHandle handle = open(file, sound.info, error);
    if (!handle) return false;
    // Read in pieces, so that a frame count the file does not hold costs nothing.
    constexpr sf_count_t kChunkFrames = 8192;
    // libsndfile counts frames, the vector counts samples: stereo needs 16384 for 8192 frames.
    std::vector<std::int16_t> chunk(std::size_t(kChunkFrames * sound.info.channels));
    sound.samples.clear();
    sf_count_t total = 0;
    while (total < sound.info.frames) {
        const sf_count_t got = sf_readf_short(handle.get(), chunk.data(), std::min(kChunkFrames, sound.info.frames - total));
        if (got <= 0) break;
        sound.samples.insert(sound.samples.end(), chunk.begin(), chunk.begin() + got * sound.info.channels);
        total += got;
    }
    // A short read ends the loop both at an early end of data and on a decoding error; only the
    // error is refused here.
    if (sf_error(handle.get()) != SF_ERR_NO_ERROR) return fail(error, file, std::string("corrupt samples (") + sf_strerror(handle.get()) + ")");
    if (total == 0) return fail(error, file, "holds no samples");
    // The header's count may exceed what was decoded, so the real total replaces it and keeps
    // samples.size() equal to frames × channels.
    sound.info.frames = total;
    return true;
}
