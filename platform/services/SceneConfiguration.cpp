/*
 * Reads scene configurations from JSON and picks the one to use. loadActive lists the folder's
 * files, parses each and chooses by the active flag, while parse checks the structure and builds
 * the groups in file order. Faults travel as LoadError; loadActive logs them and returns nothing,
 * but a direct caller of parse has to catch them itself.
 */
#include "platform/services/SceneConfiguration.h"

#include <algorithm>
#include <set>

#include "platform/core/JsonReader.h"
#include "platform/base/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kJsonExtension = ".json";

// The pointer is the group's own place, such as /groups/0, and is extended for each value read, so
// that a fault in its second level is reported at /groups/0/levels/1.
LevelGroup readGroup(const JsonReader& in, const Json& j, const std::string& pointer) {
    in.object(j, pointer, "a group {\"id\": TEXT, \"levels\": [TEXT, ...]}");
    in.rejectUnknownKeys(j, pointer, {"id", "levels"});
    const Json& id = in.required(j, pointer, "id");
    const Json& levels = in.list(in.required(j, pointer, "levels"), pointer + "/levels", "a list of level ids");
    LevelGroup group;
    group.id = in.text(id, pointer + "/id");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string place = pointerAt(pointer + "/levels", i);
        std::string level = in.text(levels[i], place);
        if (level.empty()) in.fail(place, "expected a level id, got an empty text");
        group.levels.push_back(std::move(level));
    }
    return group;
}

// One set serves all groups, so a repeat in a different group is refused too. Progress is keyed by
// level id alone and SceneFlow finds a level by its first match, so a second entry could not be
// told from the first.
void requireUniqueLevels(const JsonReader& in, const SceneConfiguration& c) {
    std::set<std::string> seen;
    for (std::size_t g = 0; g < c.groups.size(); ++g)
        for (std::size_t i = 0; i < c.groups[g].levels.size(); ++i)
            if (!seen.insert(c.groups[g].levels[i]).second)
                in.fail("/groups/" + std::to_string(g) + "/levels/" + std::to_string(i),
                        "level \"" + c.groups[g].levels[i] + "\" is listed twice");
}

std::vector<fs::path> configurationFiles(const fs::path& folder) {
    // With the error_code a missing folder gives false rather than a filesystem_error, which
    // loadActive would not catch.
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw LoadError(folder.string(), "", "no scene configuration folder here");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == kJsonExtension) files.push_back(entry.path());
    // Directory order is unspecified; sorting fixes which of two active files is reported as the
    // second.
    std::sort(files.begin(), files.end());
    if (files.empty()) throw LoadError(folder.string(), "", "no scene configuration (*.json) in the folder");
    return files;
}

}  // namespace

std::vector<std::string> SceneConfiguration::levels() const {
    std::vector<std::string> all;
    for (const LevelGroup& g : groups) all.insert(all.end(), g.levels.begin(), g.levels.end());
    return all;
}

// The result points into groups, so it holds only while this configuration lives and its groups
// stay unchanged.
const LevelGroup* SceneConfiguration::groupOf(const std::string& levelId) const {
    for (const LevelGroup& g : groups)
        if (std::find(g.levels.begin(), g.levels.end(), levelId) != g.levels.end()) return &g;
    return nullptr;
}

SceneConfiguration SceneConfiguration::parse(const std::string& jsonText, const std::string& file) {
    const JsonReader in(file);
    const Json j = in.parse(jsonText);
    in.object(j, "", "a configuration {\"name\", \"active\", \"groups\"}");
    in.rejectUnknownKeys(j, "", {"name", "active", "groups"});
    SceneConfiguration c;
    c.file = file;
    c.name = in.text(in.required(j, "", "name"), "/name");
    // An absent flag leaves the configuration inactive, whereas a missing name or groups is a
    // fault.
    if (j.contains("active")) c.active = in.flag(j["active"], "/active");
    const Json& groups = in.list(in.required(j, "", "groups"), "/groups", "a list of groups");
    for (std::size_t i = 0; i < groups.size(); ++i) c.groups.push_back(readGroup(in, groups[i], pointerAt("/groups", i)));
    requireUniqueLevels(in, c);
    return c;
}

std::optional<SceneConfiguration> SceneConfiguration::loadActive(const fs::path& folder) {
    try {
        const std::vector<fs::path> files = configurationFiles(folder);
        std::vector<SceneConfiguration> active;
        std::optional<SceneConfiguration> only;
        // Inactive files are parsed as well, so a fault in one of them ends the load even when
        // another file is active.
        for (const fs::path& f : files) {
            SceneConfiguration c = parse(readTextFile(f.string()), f.string());
            // The copy has to come before the next line, which may move the contents of c away.
            if (files.size() == 1) only = c;
            if (c.active) active.push_back(std::move(c));
        }
        if (active.size() == 1) return active.front();
        if (active.size() > 1)
            throw LoadError(active[1].file, "/active", "a second active configuration; " + active[0].file +
                                                           " is active already");
        // Reached when no file is marked active: a lone file still serves, while two or more
        // unmarked files are a fault.
        if (only) return only;
        throw LoadError(folder.string(), "", "no configuration is marked \"active\": true");
    } catch (const LoadError& e) {
        Log::instance().error(e.what());
        return std::nullopt;
    }
}
