#pragma once
// A scene-flow configuration: its name (which prefixes the stored level
// progress) and its levels in play order, in groups. One JSON file each in a
// configuration folder of the assets:
//   {"name": "Thicket", "active": true,
//    "groups": [{"id": "Jungle", "levels": ["JungleTerrain1", "JungleTerrain2"]}]}
// The active configuration is the one marked "active", or the folder's only file.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct LevelGroup {
    std::string id;
    std::vector<std::string> levels;
};

class SceneConfiguration {
public:
    std::string name;
    bool active = false;
    std::vector<LevelGroup> groups;
    std::string file;  // where it was read from, for messages

    // Every group's levels, in order.
    std::vector<std::string> levels() const;
    // The group holding the level; null when none does.
    const LevelGroup* groupOf(const std::string& levelId) const;

    // Throws LoadError naming the file, the JSON pointer and the fault.
    static SceneConfiguration parse(const std::string& jsonText, const std::string& file);
    // The active configuration of the folder; none, with one log error naming
    // the file or folder and the fault, when it cannot be found or read.
    static std::optional<SceneConfiguration> loadActive(const std::filesystem::path& folder);
};
