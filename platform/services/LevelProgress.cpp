/*
 * Stores level progress as separate preference entries, each under a key made of the prefix, a
 * kind and, for a status, an id. The object itself holds only the prefix, so instances with the
 * same prefix share their progress. Both kinds of status are read through statusAt, which checks
 * the stored number.
 */
#include "platform/services/LevelProgress.h"

#include <utility>

#include "platform/base/Prefs.h"

namespace {
// These strings are part of the stored keys: changing one leaves the progress saved under the old
// key unread.
constexpr const char* kSeparator = "_";
constexpr const char* kLevelStatus = "LS.";
constexpr const char* kGroupStatus = "GS.";
constexpr const char* kLastLevel = "LastLevel";
constexpr const char* kCurrentLevel = "CurrentLevel";
}  // namespace

LevelProgress::LevelProgress(std::string keyPrefix) : prefix_(std::move(keyPrefix)) {}

// For "Thicket" this gives "Thicket_", so the status of level "JungleTerrain1" is stored under
// "Thicket_LS.JungleTerrain1".
std::string LevelProgress::prefixFor(const std::string& configurationName) {
    return configurationName.empty() ? std::string() : configurationName + kSeparator;
}

std::string LevelProgress::levelKey(const std::string& levelId) const { return prefix_ + kLevelStatus + levelId; }

std::string LevelProgress::groupKey(const std::string& groupId) const { return prefix_ + kGroupStatus + groupId; }

LevelStatus LevelProgress::statusAt(const std::string& key) const {
    const int stored = Prefs::instance().getInt(key, int(LevelStatus::New));
    // The check relies on New being the lowest status and Done the highest; a status added after
    // Done would read as New until this bound is moved.
    if (stored < int(LevelStatus::New) || stored > int(LevelStatus::Done)) return LevelStatus::New;
    return LevelStatus(stored);
}

LevelStatus LevelProgress::levelStatus(const std::string& levelId) const { return statusAt(levelKey(levelId)); }

void LevelProgress::setLevelStatus(const std::string& levelId, LevelStatus status) {
    Prefs::instance().setInt(levelKey(levelId), int(status));
}

LevelStatus LevelProgress::groupStatus(const std::string& groupId) const { return statusAt(groupKey(groupId)); }

void LevelProgress::setGroupStatus(const std::string& groupId, LevelStatus status) {
    Prefs::instance().setInt(groupKey(groupId), int(status));
}

std::string LevelProgress::lastLevel() const { return Prefs::instance().getString(prefix_ + kLastLevel); }

void LevelProgress::setLastLevel(const std::string& levelId) {
    Prefs::instance().setString(prefix_ + kLastLevel, levelId);
}

std::string LevelProgress::currentLevel() const { return Prefs::instance().getString(prefix_ + kCurrentLevel); }

void LevelProgress::setCurrentLevel(const std::string& levelId) {
    Prefs::instance().setString(prefix_ + kCurrentLevel, levelId);
}
