/*
 * Keeps baked navigation mesh data on disk and finds it again by content. The geometry and
 * settings are hashed into a key, part of the key names the file, and a fixed header in front of
 * the data repeats the whole key. Writing fills that header and reading compares it field by
 * field, so the two must change together. A failed read gives an empty vector, which the caller
 * can treat like a missing file.
 */
#include "platform/navigation/detail/NavMeshCache.h"

#include <DetourNavMesh.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace navigation_detail {
namespace {
namespace fs = std::filesystem;

// Bump when the bake (RecastBake.cpp) or this file's layout changes: older files then miss.
constexpr std::uint32_t kBakeFormat = 1;
constexpr std::array<char, 8> kMagic{'T', 'H', 'K', 'N', 'A', 'V', 'M', 'C'};
// A single-tile mesh of a large level is a few megabytes; anything far larger is not ours.
constexpr std::uint64_t kLargestData = 256ull << 20;

// Written and read as raw memory, so the order and types of the fields are the file layout: 56
// bytes, in the machine's own byte order.
struct Header {
    std::array<char, 8> magic = kMagic;
    std::uint32_t format = kBakeFormat;
    std::uint32_t detourVersion = DT_NAVMESH_VERSION;
    std::uint64_t first = 0, second = 0;
    std::uint32_t vertices = 0, triangles = 0;
    std::uint64_t dataSize = 0;
    std::uint64_t dataSum = 0;
};

// Two unrelated hashes over the same bytes: FNV-1a, and a multiply-rotate mix.
struct Hasher {
    std::uint64_t fnv = 14695981039346656037ull;
    std::uint64_t mix = 0x9e3779b97f4a7c15ull;

    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            fnv = (fnv ^ p[i]) * 1099511628211ull;
            mix = (mix ^ p[i]) * 0xff51afd7ed558ccdull;
            // Multiplication carries changes only towards the high bits; this shift brings them
            // back down to the low ones.
            mix ^= mix >> 29;
        }
    }
    template <class T>
    void value(const T& v) {
        // Hashes the bytes in memory, so 0.0f and -0.0f give different keys, and a type with
        // padding must not be passed.
        bytes(&v, sizeof v);
    }
};

std::uint64_t checksumOf(const unsigned char* data, std::size_t size) {
    Hasher h;
    h.bytes(data, size);
    return h.fnv ^ (h.mix << 1);
}

// The file name holds only `first`, so the other fields tell apart two keys that share a name.
bool sameKey(const Header& h, const CacheKey& key) {
    return h.first == key.first && h.second == key.second && h.vertices == key.vertices && h.triangles == key.triangles;
}
}  // namespace

CacheKey cacheKeyOf(const TriangleMesh& surfaces, const BakeSettings& s) {
    Hasher h;
    // With the format in the hash, a new format also leads to new file names.
    h.value(kBakeFormat);
    for (float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.maxSlope, s.cellSize, s.cellHeight}) h.value(f);
    // The count goes in before the elements, so the hash also depends on where the vertices end
    // and the triangles begin.
    h.value(std::uint64_t(surfaces.vertices.size()));
    for (const Vec3& v : surfaces.vertices) {
        h.value(v.x);
        h.value(v.y);
        h.value(v.z);
    }
    h.value(std::uint64_t(surfaces.triangles.size()));
    if (!surfaces.triangles.empty()) h.bytes(surfaces.triangles.data(), surfaces.triangles.size() * sizeof(int));
    // Three indices make a triangle: 12 indices are counted as 4.
    return {h.fnv, h.mix, std::uint32_t(surfaces.vertices.size()), std::uint32_t(surfaces.triangles.size() / 3)};
}

fs::path cacheFileOf(const fs::path& folder, const CacheKey& key) {
    char name[48];
    // The name takes 28 characters: 8 for the prefix, 16 hex digits padded with zeros, and 4 for
    // the extension.
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key.first));
    return folder / name;
}

std::vector<unsigned char> readCachedMesh(const fs::path& folder, const CacheKey& key) {
    const fs::path file = cacheFileOf(folder, key);
    std::error_code fault;
    const auto size = fs::file_size(file, fault);
    // The lower bound comes first because the sizes are unsigned: subtracting the header from a
    // shorter file would wrap round to a huge number.
    if (fault || size < sizeof(Header) || size - sizeof(Header) > kLargestData) return {};
    std::ifstream in(file, std::ios::binary);
    Header h;
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return {};
    // The stored size must equal what follows the header, so a cut or extended file misses before
    // any memory is reserved for its data.
    if (h.magic != kMagic || h.format != kBakeFormat || h.detourVersion != DT_NAVMESH_VERSION || !sameKey(h, key) ||
        h.dataSize != size - sizeof(Header) || h.dataSize == 0)
        return {};
    std::vector<unsigned char> data(std::size_t(h.dataSize));
    if (!in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()))) return {};
    if (checksumOf(data.data(), data.size()) != h.dataSum) return {};
    return data;
}

bool writeCachedMesh(const fs::path& folder, const CacheKey& key, const std::vector<unsigned char>& data) {
    // The reader refuses a data size of zero, so an empty mesh is not worth a file.
    if (data.empty()) return false;
    std::error_code fault;
    fs::create_directories(folder, fault);
    if (fault) return false;
    Header h;
    h.first = key.first;
    h.second = key.second;
    h.vertices = key.vertices;
    h.triangles = key.triangles;
    h.dataSize = data.size();
    h.dataSum = checksumOf(data.data(), data.size());
    const fs::path file = cacheFileOf(folder, key);
    // One temporary per process: two runs baking the same level do not write into one file.
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%ld.part", static_cast<long>(::getpid()));
    fs::path temporary = file;
    // Appended to the full path, so the temporary lies in the same folder and the rename stays
    // within one file system.
    temporary += suffix;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        // Closing flushes what is still buffered, so a full disk may show only here; the stream is
        // tested afterwards.
        out.close();
        if (!out) {
            fs::remove(temporary, fault);
            return false;
        }
    }
    fs::rename(temporary, file, fault);
    if (!fault) return true;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
}

}  // namespace navigation_detail
