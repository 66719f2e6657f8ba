/*
 * Walks the chunks of a RIFF file in order, takes the sample layout from the fmt chunk and returns
 * at the first data chunk, its bytes copied unconverted into the clip. Chunks with other ids are
 * skipped. A failure names the file in the error, and may leave the clip partly filled.
 */
#include "platform/windowed/openal/WavReader.h"

#include <cstdint>
#include <fstream>

namespace {

constexpr std::uint16_t kPcmFormat = 1;

// Reads little-endian whatever the machine's own order. The top byte is widened first, because 128
// or more shifted by 24 overflows a signed int. Bytes 44 AC 00 00 give 0xAC44, or 44100.
std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

bool fail(std::string& error, const std::string& file, const std::string& what) {
    error = file + ": " + what;
    return false;
}

}  // namespace

bool readWav(const std::string& file, PcmClip& clip, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(error, file, "cannot be read");
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12) || std::string(reinterpret_cast<char*>(header), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(header) + 8, 4) != "WAVE")
        return fail(error, file, "expected a RIFF WAVE file");
    bool haveFormat = false;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        const std::string id(reinterpret_cast<char*>(chunk), 4);
        const std::uint32_t size = le32(chunk + 4);
        if (id == "fmt ") {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return fail(error, file, "short fmt chunk");
            if (le16(fmt) != kPcmFormat) return fail(error, file, "expected PCM samples (format 1)");
            clip.channels = le16(fmt + 2);
            clip.sampleRate = int(le32(fmt + 4));
            clip.bitsPerSample = le16(fmt + 14);
            if ((clip.channels != 1 && clip.channels != 2) || (clip.bitsPerSample != 8 && clip.bitsPerSample != 16) ||
                clip.sampleRate <= 0)
                return fail(error, file, "expected 8 or 16-bit mono or stereo samples");
            haveFormat = true;
            // The chunk may be longer than the 16 bytes read, and chunks are padded to an even
            // length. Size 18 skips 2 more bytes; size 17 skips 1 and the pad byte.
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            if (!haveFormat) return fail(error, file, "data chunk before the fmt chunk");
            clip.data.resize(size);
            if (!in.read(reinterpret_cast<char*>(clip.data.data()), std::streamsize(size)))
                return fail(error, file, "data chunk shorter than its header says");
            return true;
        } else {
            in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
        }
    }
    return fail(error, file, "no data chunk");
}
