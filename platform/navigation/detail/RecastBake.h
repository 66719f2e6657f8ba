#pragma once
// Private to platform/navigation: the library's navigation mesh built from
// world triangles. No public header includes this file.
#include <DetourNavMesh.h>

#include <string>
#include <vector>

#include "platform/physics/TriangleMesh.h"

namespace navigation_detail {

// The agent the mesh is baked for, and the finest grid to rasterise on.
struct BakeSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 0.2f;
    float cellHeight = 0.05f;  // heights round up to this, so agents stand at most this high
};

// The flag every walkable polygon carries, so that the default query filter accepts it.
constexpr unsigned short kWalkable = 1;

// A one-tile mesh (free it with dtFreeNavMesh), or null with the reason.
// With `tileData`, also a copy of the tile's bytes, as loadNavMesh takes them.
dtNavMesh* bakeNavMesh(const TriangleMesh& surfaces, const BakeSettings& settings, std::string& error,
                       std::vector<unsigned char>* tileData = nullptr);

// A one-tile mesh from bytes a bake gave, or null when the library refuses them.
dtNavMesh* loadNavMesh(const std::vector<unsigned char>& tileData);

}  // namespace navigation_detail
