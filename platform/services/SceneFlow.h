#pragma once
// The scene-flow service: a scene configuration's ordered levels and their
// stored progress, and the move from one level to the next. It records:
//   - at creation, the first level Open while it is still New;
//   - on moving on from a level, that level Done and the one after it Visited
//     (a level already Done stays Done), and the last and current level;
//   - a group Visited once one of its levels is, Done once all of them are.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/LevelProgress.h"
#include "platform/services/SceneConfiguration.h"

class SceneFlow {
public:
    // No configuration: no levels, progress keys without a prefix.
    SceneFlow();
    SceneFlow(SceneConfiguration configuration, LevelProgress progress);
    // The active configuration of `folder` (under the assets folder when
    // relative), with progress keyed by its name. When none can be used
    // (logged), the flow has no levels.
    static std::unique_ptr<SceneFlow> fromConfigurationFolder(const std::filesystem::path& folder);

    const SceneConfiguration& configuration() const { return configuration_; }
    const std::vector<std::string>& levels() const { return levels_; }
    LevelProgress& progress() { return progress_; }
    const LevelProgress& progress() const { return progress_; }
    bool hasLevel(const std::string& levelId) const;

    // The level being played: the active scene when it is one of the levels,
    // else the stored current level.
    std::string currentLevel() const;
    // The level after `levelId` in play order; "" after the last or for a stranger.
    std::string levelAfter(const std::string& levelId) const;

    // Records the move on from the current level and returns the level that
    // follows it ("" when there is none; nothing is recorded when the current
    // level is not one of the levels). Loads nothing: the caller brings the
    // level up, through a loading screen for instance.
    std::string recordNextLevel();
    // recordNextLevel, then loads the next level. False when there is none.
    bool loadNextLevel();
    // Records the level Visited (unless Done) and current, and loads it.
    bool loadLevel(const std::string& levelId);

private:
    void recordVisited(const std::string& levelId);
    void updateGroupOf(const std::string& levelId);

    SceneConfiguration configuration_;
    std::vector<std::string> levels_;
    LevelProgress progress_;
};
