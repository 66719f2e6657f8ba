// The navigation benchmarks of PhysicsBench.cpp written straight on the
// navigation library: the same triangles, the same settings, the same query.
#include <benchmark/benchmark.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Builds the triangles of a floor and its obstacles, turns them into a Detour navigation mesh
// through the Recast stages, and times that bake and a path query on the result. The geometry is
// made once and only read by the bake, which hands back a mesh the caller must free. Nothing here
// uses the engine, so comparing with the engine's benchmarks of the same names shows what its own
// layer adds.
constexpr int kObstacleGridSide = 7;
constexpr unsigned short kWalkable = 1;

// Flat arrays as Recast takes them: three floats to a vertex, three indices to a triangle.
struct Triangles {
    std::vector<float> vertices;
    std::vector<int> indices;
    void box(std::array<float, 3> centre, std::array<float, 3> size) {
        // The number of vertices already stored, added to each index so that it points at this
        // box's own corners. For the second box it is 8.
        const int base = int(vertices.size() / 3);
        for (int i = 0; i < 8; ++i) {
            // Corners 0 to 3 go round the face at low z and 4 to 7 repeat them at high z. Corner
            // 6, for example, is at the high end of all three axes.
            const float x = (i == 1 || i == 2 || i == 5 || i == 6) ? 0.5f : -0.5f;
            const float y = (i == 2 || i == 3 || i == 6 || i == 7) ? 0.5f : -0.5f;
            const float z = i >= 4 ? 0.5f : -0.5f;
            vertices.insert(vertices.end(), {centre[0] + x * size[0], centre[1] + y * size[1], centre[2] + z * size[2]});
        }
        // Two triangles for each of the six faces; 3, 7, 6 and 3, 6, 2 form the top.
        for (int i : {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5, 3, 7, 6, 3, 6, 2, 0, 1, 5, 0, 5, 4})
            indices.push_back(base + i);
    }
};

Triangles floorWithObstacles() {
    Triangles t;
    t.box({0, -0.5f, 0}, {60, 1, 60});
    for (int i = 0; i < kObstacleGridSide * kObstacleGridSide; ++i)
        t.box({-24.0f + 8.0f * float(i % kObstacleGridSide), 1, -24.0f + 8.0f * float(i / kObstacleGridSide)}, {2, 2, 4});
    return t;
}

// Returns a mesh the caller owns and frees with dtFreeNavMesh, or null when Detour cannot build
// the tile data.
dtNavMesh* bake(const Triangles& t) {
    const float agentRadius = 0.5f, agentHeight = 2.0f, agentClimb = 0.4f, maxSlope = 45.0f;
    rcConfig cfg{};
    const int nverts = int(t.vertices.size() / 3), ntris = int(t.indices.size() / 3);
    rcCalcBounds(t.vertices.data(), nverts, cfg.bmin, cfg.bmax);
    // The floor is 60 wide, so 60 / 1000 gives 0.06 and the minimum of 0.2 wins: a grid of 300 by
    // 300 cells. The division only matters for scenes wider than 200.
    cfg.cs = std::max(0.2f, std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]) / 1000.0f);
    cfg.ch = 0.05f;
    cfg.walkableSlopeAngle = maxSlope;
    // Sizes become whole cells, rounded against the agent so that the mesh does not promise room
    // it lacks: the height rounds up to 40, the climb down to 8, and the radius up from 2.5 to 3.
    cfg.walkableHeight = int(std::ceil(agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are counted in cells: 64 is a patch 8 by 8, or 1.6 units on a side.
    cfg.minRegionArea = 64;
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* cset = rcAllocContourSet();
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    std::vector<unsigned char> areas(std::size_t(ntris), 0);
    // Walkable by slope whichever way a triangle faces, as the engine bakes.
    const float minUp = std::cos(maxSlope * 3.14159265f / 180.0f);
    for (int i = 0; i < ntris; ++i) {
        const float* a = &t.vertices[std::size_t(3 * t.indices[std::size_t(3 * i)])];
        const float* b = &t.vertices[std::size_t(3 * t.indices[std::size_t(3 * i + 1)])];
        const float* c = &t.vertices[std::size_t(3 * t.indices[std::size_t(3 * i + 2)])];
        float e0[3], e1[3], n[3];
        rcVsub(e0, b, a);
        rcVsub(e1, c, a);
        rcVcross(n, e0, e1);
        const float len = std::sqrt(rcVdot(n, n));
        // Compares the normal's upward part with the cosine of 45 degrees, about 0.707, scaled by
        // the length instead of dividing by it. Triangles without area are skipped. Side walls
        // have an upward part of 0 and keep area 0, which is not walkable.
        if (len > 0.0f && std::fabs(n[1]) >= minUp * len) areas[std::size_t(i)] = RC_WALKABLE_AREA;
    }
    rcRasterizeTriangles(&ctx, t.vertices.data(), nverts, t.indices.data(), areas.data(), ntris, *solid, cfg.walkableClimb);
    // The three filters change the solid heightfield, so they must run before the compact one is
    // built from it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    // Pulls the walkable area back 3 cells from walls and edges, so that a path can treat the
    // agent as a point. The distance field and regions are computed from what remains, so they
    // come after.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    // Recast leaves the polygon flags at 0, and the query filter would then refuse every polygon.
    for (int i = 0; i < pmesh->npolys; ++i)
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkable;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // In world units, unlike the cell counts of the same names in cfg.
    params.walkableHeight = agentHeight;
    params.walkableRadius = agentRadius;
    params.walkableClimb = agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    dtNavMesh* mesh = nullptr;
    if (dtCreateNavMeshData(&params, &data, &size)) {
        mesh = dtAllocNavMesh();
        // The flag hands the data buffer to the mesh, which frees it along with itself, so it must
        // not be freed here.
        mesh->init(data, size, DT_TILE_FREE_DATA);
    }
    // Detour's data is a copy, so the Recast structures can go whether or not a mesh was made.
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    return mesh;
}

void BakeOfAFloorWithObstacles(benchmark::State& state) {
    const Triangles t = floorWithObstacles();
    for (auto _ : state) {
        dtNavMesh* mesh = bake(t);
        benchmark::DoNotOptimize(mesh);
        // Freed inside the timed loop, so the measured time includes it and meshes do not pile up
        // over the iterations.
        dtFreeNavMesh(mesh);
    }
}
BENCHMARK(BakeOfAFloorWithObstacles)->Unit(benchmark::kMillisecond);

void PathAcrossAFloorWithObstacles(benchmark::State& state) {
    dtNavMesh* mesh = bake(floorWithObstacles());
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // The query keeps a pointer to the mesh and may use up to 2048 search nodes. The mesh must
    // outlive it, hence the order of the two frees at the end.
    query->init(mesh, 2048);
    dtQueryFilter filter;
    filter.setIncludeFlags(kWalkable);
    // The extents are half sizes: the nearest polygon is looked for within 2 units sideways and 4
    // up or down of each point.
    const float from[3] = {-28, 0, -28}, to[3] = {28, 0, 28}, extents[3] = {2, 4, 2};
    // Room for 512 polygons and, below, 256 corners of three floats. The limits passed to the two
    // path calls must not exceed these.
    std::vector<dtPolyRef> path(512);
    std::vector<float> corners(3 * 256);
    for (auto _ : state) {
        dtPolyRef startRef = 0, endRef = 0;
        float start[3], end[3];
        query->findNearestPoly(from, extents, &filter, &startRef, start);
        query->findNearestPoly(to, extents, &filter, &endRef, end);
        int polygons = 0, count = 0;
        // Finds the chain of polygons from start to end; the next call pulls it tight into the
        // corner points.
        query->findPath(startRef, endRef, start, end, &filter, path.data(), &polygons, 512);
        query->findStraightPath(start, end, path.data(), polygons, corners.data(), nullptr, nullptr, &count, 256);
        benchmark::DoNotOptimize(count);
    }
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}
BENCHMARK(PathAcrossAFloorWithObstacles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
