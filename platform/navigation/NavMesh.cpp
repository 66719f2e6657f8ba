/*
 * Gets a Detour mesh for the scene's static surfaces, from a file kept for the same input or by
 * baking, and answers nearest-point and path queries on it. query_ is null while there is no mesh,
 * and queries then report nothing found. attempted_ tells a mesh not yet tried from one that
 * failed, so that a scene with nothing to walk on is not baked again each frame. Changed settings,
 * an unloaded scene or a reset drop the mesh, and the next ensureBaked() makes a new one.
 */
#include "platform/navigation/NavMesh.h"

#include "platform/core/EnginePart.h"

#include <DetourNavMeshQuery.h>

#include <cstdlib>

#include "platform/navigation/detail/NavMeshCache.h"
#include "platform/navigation/detail/RecastBake.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/base/Log.h"

namespace navigation_detail {
namespace {
constexpr int kSearchNodes = 2048;
// Detour fills a path that is too long for its buffer from the start onwards, so a longer one ends
// early and is reported as partial.
constexpr int kMostPathPolygons = 512;
constexpr int kMostCorners = 256;
}  // namespace

// Takes ownership of the mesh it is given and frees it together with the query that points into
// it. A copy would free both twice, hence the deleted copying.
struct MeshQuery {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    explicit MeshQuery(dtNavMesh* m) : mesh(m), query(dtAllocNavMeshQuery()) {
        query->init(mesh, kSearchNodes);
        filter.setIncludeFlags(kWalkable);
    }
    ~MeshQuery() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
    MeshQuery(const MeshQuery&) = delete;
    MeshQuery& operator=(const MeshQuery&) = delete;

    // The extents are half sizes of the search box: a search of 2 reaches 2 m to each side and 4 m
    // up and down. Detour reports success with a zero ref when the box holds no polygon, so both
    // are checked, and onMesh is left untouched on a miss. Passing &p.x needs x, y and z to lie
    // next to each other in Vec3.
    dtPolyRef nearest(Vec3 p, float search, Vec3& onMesh) const {
        const float extents[3] = {search, search * 2.0f, search};
        dtPolyRef ref = 0;
        float found[3];
        if (dtStatusFailed(query->findNearestPoly(&p.x, extents, &filter, &ref, found)) || !ref) return 0;
        onMesh = {found[0], found[1], found[2]};
        return ref;
    }

    int polygons() const {
        int count = 0;
        const dtNavMesh& m = *mesh;
        // Tile slots that hold no data have no header and are skipped.
        for (int i = 0; i < m.getMaxTiles(); ++i)
            if (const dtMeshTile* tile = m.getTile(i); tile && tile->header) count += tile->header->polyCount;
        return count;
    }

    int maxCorners() const { return kMostCorners; }
    int maxPath() const { return kMostPathPolygons; }
};

}  // namespace navigation_detail

using navigation_detail::MeshQuery;

NavMesh& NavMesh::instance() { return EnginePart<NavMesh>::get(); }

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() = default;

bool NavMesh::bake() {
    // Set before the work, so that a failed bake counts as tried too. The old mesh goes first as
    // well: after a failure there is none, rather than a stale one.
    attempted_ = true;
    fromCache_ = fromShipped_ = false;
    query_.reset();
    navigation_detail::BakeSettings s;
    s.agentRadius = settings_.agentRadius;
    s.agentHeight = settings_.agentHeight;
    s.agentClimb = settings_.agentClimb;
    s.maxSlope = settings_.maxSlope;
    s.cellSize = settings_.cellSize;
    const TriangleMesh surfaces = PhysicsWorld::instance().staticSurfaces();
    navigation_detail::CacheKey key;
    if ((!cacheFolder_.empty() || !shippedFolder_.empty()) && !surfaces.empty()) {
        key = navigation_detail::cacheKeyOf(surfaces, s);
        // The shipped folder comes first, and the first file that loads wins. A file that gives no
        // mesh only moves the search on, in the end to the bake below.
        for (const std::filesystem::path* folder : {&shippedFolder_, &cacheFolder_}) {
            if (folder->empty()) continue;
            dtNavMesh* kept = navigation_detail::loadNavMesh(navigation_detail::readCachedMesh(*folder, key));
            if (!kept) continue;
            query_ = std::make_unique<MeshQuery>(kept);
            fromCache_ = true;
            // Compares addresses, not paths, so the answer holds even when both folders are the
            // same. A shipped mesh sets both flags.
            fromShipped_ = folder == &shippedFolder_;
            return true;
        }
    }
    std::string error;
    std::vector<unsigned char> tileData;
    // The tile data is only asked for when there is a cache folder to write it to.
    dtNavMesh* mesh = navigation_detail::bakeNavMesh(surfaces, s, error, cacheFolder_.empty() ? nullptr : &tileData);
    if (!mesh) {
        Log::instance().error("navigation mesh: " + error);
        return false;
    }
    // A folder that cannot be written to only costs the next load a bake.
    if (!cacheFolder_.empty()) navigation_detail::writeCachedMesh(cacheFolder_, key, tileData);
    query_ = std::make_unique<MeshQuery>(mesh);
    return true;
}

std::filesystem::path NavMesh::defaultCacheFolder() {
    namespace fs = std::filesystem;
    // As the XDG rules say, a relative XDG_CACHE_HOME is ignored.
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    if (cacheHome && fs::path(cacheHome).is_absolute()) return fs::path(cacheHome) / "thicket" / "navmesh";
    const char* home = std::getenv("HOME");
    if (home && fs::path(home).is_absolute()) return fs::path(home) / ".cache" / "thicket" / "navmesh";
    return {};
}

std::filesystem::path NavMesh::defaultShippedFolder() {
    namespace fs = std::filesystem;
    // With an error code these calls report a failure instead of throwing, and a failure here just
    // means no shipped folder.
    std::error_code fault;
    const fs::path program = fs::read_symlink("/proc/self/exe", fault);
    if (fault) return {};
    const fs::path folder = program.parent_path() / "navmesh";
    return fs::is_directory(folder, fault) ? folder : fs::path();
}

void NavMesh::ensureBaked() {
    if (!attempted_) bake();
}

bool NavMesh::baked() const { return query_ != nullptr; }

// Clearing attempted_ is what lets the next ensureBaked() bake again.
void NavMesh::invalidate() {
    query_.reset();
    attempted_ = false;
    fromCache_ = fromShipped_ = false;
}

void NavMesh::setSettings(const Settings& s) {
    settings_ = s;
    invalidate();
}

int NavMesh::polygonCount() const { return query_ ? query_->polygons() : 0; }

bool NavMesh::nearestPoint(Vec3 point, Vec3& onMesh, float searchDistance) const {
    return query_ && query_->nearest(point, searchDistance, onMesh) != 0;
}

// Works in two steps: Detour first finds the chain of polygons from start to end, then pulls a
// straight line through it, which gives the corners. Both ends are first moved onto the mesh, and
// None is returned when either has no mesh within kDefaultSearch.
PathResult NavMesh::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!query_) return PathResult::None;
    Vec3 start, end;
    const dtPolyRef startRef = query_->nearest(from, kDefaultSearch, start);
    const dtPolyRef endRef = query_->nearest(to, kDefaultSearch, end);
    if (!startRef || !endRef) return PathResult::None;
    std::vector<dtPolyRef> path(std::size_t(query_->maxPath()));
    int polygons = 0;
    const dtStatus status = query_->query->findPath(startRef, endRef, &start.x, &end.x, &query_->filter, path.data(),
                                                    &polygons, query_->maxPath());
    if (dtStatusFailed(status) || polygons == 0) return PathResult::None;
    // A partial path ends at the reachable point nearest the destination.
    Vec3 goal = end;
    // When the chain stops short, the line must end inside its last polygon, so the goal becomes
    // that polygon's point closest to the wanted end.
    if (path[std::size_t(polygons - 1)] != endRef)
        query_->query->closestPointOnPoly(path[std::size_t(polygons - 1)], &end.x, &goal.x, nullptr);
    std::vector<float> points(std::size_t(3 * query_->maxCorners()));
    int count = 0;
    query_->query->findStraightPath(&start.x, &goal.x, path.data(), polygons, points.data(), nullptr, nullptr, &count,
                                    query_->maxCorners());
    // Three floats per corner: corner 2 is read from points 6, 7 and 8.
    for (int i = 0; i < count; ++i)
        corners.push_back({points[std::size_t(3 * i)], points[std::size_t(3 * i + 1)], points[std::size_t(3 * i + 2)]});
    if (corners.empty()) return PathResult::None;
    return path[std::size_t(polygons - 1)] == endRef && !dtStatusDetail(status, DT_PARTIAL_RESULT) ? PathResult::Complete
                                                                                                   : PathResult::Partial;
}

// The budget is renewed before the agents of this frame ask. Without agents no mesh is baked here;
// it then waits for the first call that needs one.
void NavMesh::frameStart() {
    budget_.newFrame();
    if (agents_ > 0) ensureBaked();
}

void NavMesh::sceneUnloading() {
    invalidate();
    budget_.clear();
}

// agents_ is kept, since each joined agent takes itself off the count when it is disabled or
// destroyed. The new budget also returns to the default number of queries per frame.
void NavMesh::reset() {
    invalidate();
    settings_ = {};
    budget_ = PathBudget();
}
