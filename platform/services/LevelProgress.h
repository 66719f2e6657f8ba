#pragma once
// The stored level progress of one scene configuration, in the preferences
// store. With P the configuration's name and "_" (nothing when it has no name):
//   P + "LS." + level id   whole number, the level's status (absent: New)
//   P + "GS." + group id   whole number, the group's status
//   P + "LastLevel"        text, the level played before the current one
//   P + "CurrentLevel"     text, the level now played
#include <string>

enum class LevelStatus { New = 0, Open = 1, Visited = 2, Done = 3 };

class LevelProgress {
public:
    explicit LevelProgress(std::string keyPrefix = "");
    static std::string prefixFor(const std::string& configurationName);
    const std::string& keyPrefix() const { return prefix_; }

    // A stored number outside the known statuses reads as New.
    LevelStatus levelStatus(const std::string& levelId) const;
    void setLevelStatus(const std::string& levelId, LevelStatus status);
    LevelStatus groupStatus(const std::string& groupId) const;
    void setGroupStatus(const std::string& groupId, LevelStatus status);

    std::string lastLevel() const;
    void setLastLevel(const std::string& levelId);
    std::string currentLevel() const;
    void setCurrentLevel(const std::string& levelId);

    std::string levelKey(const std::string& levelId) const;
    std::string groupKey(const std::string& groupId) const;

private:
    LevelStatus statusAt(const std::string& key) const;

    std::string prefix_;
};
