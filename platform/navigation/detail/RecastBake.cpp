// The library's usual single-mesh pipeline: rasterise the triangles, keep
// what an agent can stand on and pass, and trace that into polygons.
#include "platform/navigation/detail/RecastBake.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace navigation_detail {
namespace {
// Large worlds get coarser cells so the grid stays this many cells across.
constexpr float kMostCellsAcross = 1000.0f;
constexpr float kLongestEdge = 12.0f;  // metres
constexpr float kEdgeError = 1.3f;     // cells
// Region sizes are areas in cells: 64 cells of 0.2 m cover 2.56 square metres, and coarser cells
// raise that.
constexpr int kSmallestRegion = 8 * 8;
constexpr int kMergedRegion = 20 * 20;
constexpr int kVerticesPerPolygon = 6;
constexpr float kDetailSampling = 6.0f;  // cells
constexpr float kDetailError = 1.0f;     // cell heights

// Owns the library's intermediate results.
struct Pipeline {
    // The destructor frees all five, on failure as well as success. A copy would free them a
    // second time, so the struct is passed by reference.
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polygons = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    ~Pipeline() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polygons);
        rcFreePolyMeshDetail(detail);
    }
};

// Turns settings in metres into the library's units, mostly whole cells. Height and radius round
// up and climb rounds down, so rounding makes the agent larger or less able, not the reverse.
rcConfig configure(const std::vector<float>& vertices, const BakeSettings& s) {
    rcConfig cfg{};
    rcCalcBounds(vertices.data(), int(vertices.size() / 3), cfg.bmin, cfg.bmax);
    const float across = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    // A level 500 m across gets cells of 0.5 m even when 0.2 m was asked for. The later lines must
    // use cfg.cs, not s.cellSize.
    cfg.cs = std::max(s.cellSize, across / kMostCellsAcross);
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // With the default settings, 2.0 / 0.05 gives 40 cells of height and 0.4 / 0.05 gives 8 of
    // climb.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    // A radius of 0.5 m on 0.2 m cells is 2.5, which becomes 3 cells.
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(kLongestEdge / cfg.cs);
    cfg.maxSimplificationError = kEdgeError;
    cfg.minRegionArea = kSmallestRegion;
    cfg.mergeRegionArea = kMergedRegion;
    cfg.maxVertsPerPoly = kVerticesPerPolygon;
    cfg.detailSampleDist = cfg.cs * kDetailSampling;
    cfg.detailSampleMaxError = cfg.ch * kDetailError;
    // Needs the bounds and the final cell size, so it comes last.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// Walkable by slope whichever way a triangle is wound: meshes from elsewhere
// may face the other way.
std::vector<unsigned char> walkableAreas(const TriangleMesh& m, float maxSlope) {
    const float minUp = std::cos(maxSlope * kDeg2Rad);
    // Every triangle starts as not walkable, and only those that pass the slope test below are
    // changed.
    std::vector<unsigned char> areas(std::size_t(m.triangleCount()), RC_NULL_AREA);
    for (int t = 0; t < m.triangleCount(); ++t) {
        const Vec3 a = m.vertices[std::size_t(m.triangles[std::size_t(3 * t)])];
        const Vec3 b = m.vertices[std::size_t(m.triangles[std::size_t(3 * t + 1)])];
        const Vec3 c = m.vertices[std::size_t(m.triangles[std::size_t(3 * t + 2)])];
        const Vec3 n = cross(b - a, c - a);
        const float len = length(n);
        // The normal is not unit length, so the limit is scaled by its length instead. At 45
        // degrees minUp is about 0.707: a normal of (3, 4, 0) has length 5 and passes with 4
        // against 3.54, while (4, 3, 0) fails. A triangle without area has length zero and stays
        // unwalkable.
        if (len > 0.0f && std::fabs(n.y) >= minUp * len) areas[std::size_t(t)] = RC_WALKABLE_AREA;
    }
    return areas;
}

// Fills the pipeline stage by stage, each stage reading what earlier ones left in it. On false,
// `error` holds the reason and the later results are not to be used.
bool buildPolygons(rcContext& ctx, const rcConfig& cfg, const TriangleMesh& m, const std::vector<float>& vertices,
                   Pipeline& p, std::string& error) {
    if (!rcCreateHeightfield(&ctx, *p.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for a " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " grid";
        return false;
    }
    const std::vector<unsigned char> areas = walkableAreas(m, cfg.walkableSlopeAngle);
    // Steep triangles are rasterised too, with the null area, so they still block the space they
    // fill.
    rcRasterizeTriangles(&ctx, vertices.data(), int(vertices.size() / 3), m.triangles.data(), areas.data(),
                         m.triangleCount(), *p.solid, cfg.walkableClimb);
    // This filter can turn low obstacles walkable, so it runs before the two that take walkable
    // spans away at ledges and under low ceilings.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.solid);
    // The chain stops at the first stage that fails. The order matters: erosion by the agent's
    // radius must come before the regions are formed, and the regions are grown from the distance
    // field.
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid, *p.compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.compact) || !rcBuildDistanceField(&ctx, *p.compact) ||
        !rcBuildRegions(&ctx, *p.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
        !rcBuildContours(&ctx, *p.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.contours) ||
        !rcBuildPolyMesh(&ctx, *p.contours, cfg.maxVertsPerPoly, *p.polygons) ||
        !rcBuildPolyMeshDetail(&ctx, *p.polygons, *p.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *p.detail)) {
        error = "the surfaces could not be traced into polygons";
        return false;
    }
    // The stages can all succeed and still leave nothing, for example when every triangle is too
    // steep.
    if (p.polygons->npolys == 0) {
        error = "no walkable surface among the static colliders";
        return false;
    }
    // Polygons come out of the build with no flags, and the default query filter passes over a
    // polygon without any.
    for (int i = 0; i < p.polygons->npolys; ++i)
        if (p.polygons->areas[i] == RC_WALKABLE_AREA) p.polygons->flags[i] = kWalkable;
    return true;
}

// Packs the polygons and their detail into one block of tile data and starts a mesh on it. The
// block is separate from the pipeline, which may be freed afterwards.
dtNavMesh* toNavMesh(const rcConfig& cfg, const BakeSettings& s, const Pipeline& p, std::string& error,
                     std::vector<unsigned char>* tileData) {
    dtNavMeshCreateParams params{};
    const rcPolyMesh& pm = *p.polygons;
    const rcPolyMeshDetail& dm = *p.detail;
    params.verts = pm.verts;
    params.vertCount = pm.nverts;
    params.polys = pm.polys;
    params.polyAreas = pm.areas;
    params.polyFlags = pm.flags;
    params.polyCount = pm.npolys;
    params.nvp = pm.nvp;
    params.detailMeshes = dm.meshes;
    params.detailVerts = dm.verts;
    params.detailVertsCount = dm.nverts;
    params.detailTris = dm.tris;
    params.detailTriCount = dm.ntris;
    // These three are in metres, unlike the fields of the same names in cfg, which count cells.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pm.bmin);
    rcVcopy(params.bmax, pm.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "the mesh has too many polygons (" + std::to_string(pm.npolys) + ") for one tile";
        return nullptr;
    }
    // Copied before init, which links the polygons by writing into the block. The copy is
    // therefore filled even when init then fails.
    if (tileData) tileData->assign(data, data + size);
    dtNavMesh* mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the block once init succeeds; until then it is still
    // ours, so the failure path frees both.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        error = "the mesh data could not be loaded";
        return nullptr;
    }
    return mesh;
}
}  // namespace

dtNavMesh* bakeNavMesh(const TriangleMesh& surfaces, const BakeSettings& settings, std::string& error,
                       std::vector<unsigned char>* tileData) {
    if (surfaces.empty()) {
        error = "no static colliders to walk on";
        return nullptr;
    }
    std::vector<float> vertices;
    vertices.reserve(surfaces.vertices.size() * 3);
    // The library reads positions as a flat run of x, y, z floats.
    for (Vec3 v : surfaces.vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
    const rcConfig cfg = configure(vertices, settings);
    // False turns off the library's logging and timers.
    rcContext ctx(false);
    Pipeline pipeline;
    if (!buildPolygons(ctx, cfg, surfaces, vertices, pipeline, error)) return nullptr;
    return toNavMesh(cfg, settings, pipeline, error, tileData);
}

// The size a tile's parts add up to, as the library lays them out; -1 for a header that is not one.
static long long tileSizeOf(const std::vector<unsigned char>& tileData) {
    // Checked before the copy below, which reads a whole header.
    if (tileData.size() < sizeof(dtMeshHeader)) return -1;
    dtMeshHeader h;
    std::memcpy(&h, tileData.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return -1;
    const int counts[] = {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                          h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
    // A negative count could cancel out a count that is too large and still give the right sum.
    for (int n : counts)
        if (n < 0) return -1;
    // Each part is padded to a multiple of 4 bytes, so 18 bytes take 20. The product is formed in
    // 64 bits, because a large count would overflow an int.
    auto part = [](std::size_t bytes, int count) { return ((long long)bytes * count + 3) / 4 * 4; };
    return part(sizeof(dtMeshHeader), 1) + part(sizeof(float) * 3, h.vertCount) +
           part(sizeof(dtPoly), h.polyCount) + part(sizeof(dtLink), h.maxLinkCount) +
           part(sizeof(dtPolyDetail), h.detailMeshCount) + part(sizeof(float) * 3, h.detailVertCount) +
           part(4, h.detailTriCount) + part(sizeof(dtBVNode), h.bvNodeCount) +
           part(sizeof(dtOffMeshConnection), h.offMeshConCount);
}

dtNavMesh* loadNavMesh(const std::vector<unsigned char>& tileData) {
    // The library trusts the counts in a tile's header; a tile whose parts do not add up to its size is refused.
    if (tileData.empty() || tileSizeOf(tileData) != (long long)tileData.size()) return nullptr;
    // The mesh will release this block with dtFree, so it has to come from dtAlloc; the vector's
    // own memory could not be handed over.
    auto* data = static_cast<unsigned char*>(dtAlloc(int(tileData.size()), DT_ALLOC_PERM));
    if (!data) return nullptr;
    std::memcpy(data, tileData.data(), tileData.size());
    dtNavMesh* mesh = dtAllocNavMesh();
    // Ownership passes as in toNavMesh: only a successful init takes the block.
    if (!mesh || dtStatusFailed(mesh->init(data, int(tileData.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    return mesh;
}

}  // namespace navigation_detail
