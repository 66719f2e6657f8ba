#pragma once
// Private to platform/navigation: baked meshes kept on disk, found again by a
// hash of everything the bake reads (the surfaces and the settings), so that
// a level whose geometry has not changed loads its mesh instead of baking it.
// A file is used only when every check passes (its marks, its key, its size,
// the checksum of its data, and the library accepting the data); anything
// else reads as no file, and the caller bakes and writes it again.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/navigation/detail/RecastBake.h"

namespace navigation_detail {

struct CacheKey {
    std::uint64_t first = 0, second = 0;  // two independent hashes of the same bytes
    std::uint32_t vertices = 0, triangles = 0;
};

CacheKey cacheKeyOf(const TriangleMesh& surfaces, const BakeSettings& settings);

// The file a key is kept in, inside `folder`.
std::filesystem::path cacheFileOf(const std::filesystem::path& folder, const CacheKey& key);

// The mesh data kept for the key, or empty when there is none or it fails a check.
std::vector<unsigned char> readCachedMesh(const std::filesystem::path& folder, const CacheKey& key);

// Writes through a temporary file and a rename, so that a reader never sees half a file.
bool writeCachedMesh(const std::filesystem::path& folder, const CacheKey& key, const std::vector<unsigned char>& data);

}  // namespace navigation_detail
