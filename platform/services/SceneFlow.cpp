/*
 * Moves the game through its levels and writes the progress as it goes. The play order is a flat
 * list taken from the configuration's groups at construction. A move first finds the current
 * level, then records statuses and the last and current level, and loads the scene only after
 * that. Group statuses are worked out from the stored level statuses, so a level's status must be
 * written before updateGroupOf is called.
 */
#include "platform/services/SceneFlow.h"

#include <algorithm>

#include "platform/core/Assets.h"
#include "platform/core/World.h"

namespace fs = std::filesystem;

SceneFlow::SceneFlow() = default;

// Members are initialised in the order they are declared, so configuration_ must stay declared
// before levels_, which is built from it.
SceneFlow::SceneFlow(SceneConfiguration configuration, LevelProgress progress)
    : configuration_(std::move(configuration)), levels_(configuration_.levels()), progress_(std::move(progress)) {
    // Only a New level is opened, so that starting the game again does not lower one already
    // Visited or Done.
    if (!levels_.empty() && progress_.levelStatus(levels_.front()) == LevelStatus::New)
        progress_.setLevelStatus(levels_.front(), LevelStatus::Open);
}

std::unique_ptr<SceneFlow> SceneFlow::fromConfigurationFolder(const fs::path& folder) {
    const fs::path where = folder.is_relative() ? fs::path(assetsFolder()) / folder : folder;
    std::optional<SceneConfiguration> active = SceneConfiguration::loadActive(where);
    if (!active) return std::make_unique<SceneFlow>();
    LevelProgress progress(LevelProgress::prefixFor(active->name));
    return std::make_unique<SceneFlow>(std::move(*active), std::move(progress));
}

bool SceneFlow::hasLevel(const std::string& levelId) const {
    return std::find(levels_.begin(), levels_.end(), levelId) != levels_.end();
}

std::string SceneFlow::currentLevel() const {
    const std::string& playing = World::get().sceneName();
    return hasLevel(playing) ? playing : progress_.currentLevel();
}

std::string SceneFlow::levelAfter(const std::string& levelId) const {
    auto it = std::find(levels_.begin(), levels_.end(), levelId);
    if (it == levels_.end() || std::next(it) == levels_.end()) return {};
    return *std::next(it);
}

// With levels A, B and C and A playing, A becomes Done and last, B becomes Visited and current,
// and "B" is returned. From C, C becomes Done and last, the stored current level is left as it is,
// and "" is returned.
std::string SceneFlow::recordNextLevel() {
    const std::string current = currentLevel();
    if (!hasLevel(current)) return {};
    progress_.setLevelStatus(current, LevelStatus::Done);
    progress_.setLastLevel(current);
    updateGroupOf(current);
    const std::string next = levelAfter(current);
    if (!next.empty()) recordVisited(next);
    return next;
}

bool SceneFlow::loadNextLevel() {
    const std::string next = recordNextLevel();
    return !next.empty() && World::get().loadScene(next);
}

bool SceneFlow::loadLevel(const std::string& levelId) {
    if (!hasLevel(levelId)) return false;
    // Read before recordVisited, which overwrites the stored level that currentLevel may fall back
    // on. Loading the current level again leaves the last level as it was.
    const std::string current = currentLevel();
    if (!current.empty() && current != levelId) progress_.setLastLevel(current);
    recordVisited(levelId);
    return World::get().loadScene(levelId);
}

void SceneFlow::recordVisited(const std::string& levelId) {
    if (progress_.levelStatus(levelId) != LevelStatus::Done) progress_.setLevelStatus(levelId, LevelStatus::Visited);
    progress_.setCurrentLevel(levelId);
    updateGroupOf(levelId);
}

void SceneFlow::updateGroupOf(const std::string& levelId) {
    const LevelGroup* group = configuration_.groupOf(levelId);
    if (!group) return;
    const bool allDone = std::all_of(group->levels.begin(), group->levels.end(), [&](const std::string& id) {
        return progress_.levelStatus(id) == LevelStatus::Done;
    });
    // Worked out afresh each time, so a group stored as Done returns to Visited if its
    // configuration has since gained a level that is not Done.
    progress_.setGroupStatus(group->id, allDone ? LevelStatus::Done : LevelStatus::Visited);
}
