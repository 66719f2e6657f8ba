#pragma once
// The navigation mesh: where agents can walk, baked from the scene's static
// solid colliders (terrain included) once per scene, at the first frame that
// has an agent, or by the first agent that needs it. Static colliders added
// later are not walked around until `bake()` runs again.
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/navigation/PathBudget.h"

namespace navigation_detail {
struct MeshQuery;
}

enum class PathResult { None, Partial, Complete };

class NavMesh final : public EngineSubsystem {
public:
    // The one agent size the mesh is baked for.
    struct Settings {
        float agentRadius = 0.5f;
        float agentHeight = 2.0f;
        float agentClimb = 0.4f;
        float maxSlope = 45.0f;
        float cellSize = 0.2f;
    };

    static NavMesh& instance();
    ~NavMesh() override;

    // Rebakes from the physics world as it is now. False, with one log line,
    // when there is nothing to walk on.
    bool bake();
    // Bakes unless this scene already has a mesh or failed to get one.
    void ensureBaked();
    bool baked() const;
    void invalidate();
    const Settings& settings() const { return settings_; }
    void setSettings(const Settings& s);
    int polygonCount() const;

    // Baked meshes kept in this folder, by a hash of the surfaces and settings
    // they were baked from: a bake of the same input reads the file instead.
    // A file that fails any check is baked again and rewritten. Empty (the
    // default) keeps nothing. The folder stays across scenes and resets.
    void setCacheFolder(std::filesystem::path folder) { cacheFolder_ = std::move(folder); }
    const std::filesystem::path& cacheFolder() const { return cacheFolder_; }
    // $XDG_CACHE_HOME/thicket/navmesh, else $HOME/.cache/thicket/navmesh; empty when neither is known.
    static std::filesystem::path defaultCacheFolder();
    // Meshes baked when the game was built, read before the cache folder and
    // never written: the shipped levels' first load needs no bake. A missing,
    // damaged or stale file (the level changed since) goes on to the cache
    // folder and the bake. Empty (the default) reads none.
    void setShippedFolder(std::filesystem::path folder) { shippedFolder_ = std::move(folder); }
    const std::filesystem::path& shippedFolder() const { return shippedFolder_; }
    // The "navmesh" folder beside the running program (the build puts it there); empty when there is none.
    static std::filesystem::path defaultShippedFolder();
    // Whether the last successful bake was read from the cache folder or the shipped one.
    bool lastBakeFromCache() const { return fromCache_; }
    bool lastBakeShipped() const { return fromShipped_; }

    // The nearest point of the mesh within `searchDistance` (horizontally; twice
    // that vertically), on its surface.
    bool nearestPoint(Vec3 point, Vec3& onMesh, float searchDistance = kDefaultSearch) const;
    // The corners of the shortest path, from the start on the mesh to the
    // destination, or to the nearest reachable point when it is partial.
    PathResult findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

    // At most so many path queries a frame; the rest of the agents wait their turn.
    PathBudget& pathBudget() { return budget_; }

    void agentJoined() { ++agents_; }
    void agentLeft() { --agents_; }

    void frameStart() override;
    void sceneUnloading() override;
    void reset() override;

    static constexpr float kDefaultSearch = 2.0f;

    // Made by the engine's assembly only.
    NavMesh();

private:
    std::unique_ptr<navigation_detail::MeshQuery> query_;
    Settings settings_;
    PathBudget budget_;
    bool attempted_ = false;
    bool fromCache_ = false;
    bool fromShipped_ = false;
    int agents_ = 0;
    std::filesystem::path cacheFolder_, shippedFolder_;
};
