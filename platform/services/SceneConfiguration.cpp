#include "platform/services/SceneConfiguration.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/JsonFiles.h"
#include "platform/core/SceneLoader.h"
#include "platform/base/Log.h"

namespace fs = std::filesystem;

namespace {

using json = nlohmann::json;

constexpr const char* kJsonExtension = ".json";

json parseJson(const std::string& text, const std::string& file) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        throw LoadError(file, lineAndColumn(text, e.byte), "syntax error");
    }
}

void requireKnownKeys(const json& j, const std::set<std::string>& known, const std::string& file,
                      const std::string& pointer) {
    for (auto& [key, value] : j.items())
        if (!known.count(key)) throw LoadError(file, pointer + "/" + key, "unknown key \"" + key + "\"");
}

std::string requireText(const json& j, const std::string& file, const std::string& pointer) {
    if (!j.is_string()) throw LoadError(file, pointer, "expected a text");
    return j.get<std::string>();
}

LevelGroup readGroup(const json& j, const std::string& file, const std::string& pointer) {
    if (!j.is_object()) throw LoadError(file, pointer, "expected a group {\"id\": TEXT, \"levels\": [TEXT, ...]}");
    requireKnownKeys(j, {"id", "levels"}, file, pointer);
    if (!j.contains("id")) throw LoadError(file, pointer, "missing key \"id\"");
    if (!j.contains("levels")) throw LoadError(file, pointer, "missing key \"levels\"");
    LevelGroup group;
    group.id = requireText(j["id"], file, pointer + "/id");
    const json& levels = j["levels"];
    if (!levels.is_array()) throw LoadError(file, pointer + "/levels", "expected a list of level ids");
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string place = pointer + "/levels/" + std::to_string(i);
        std::string id = requireText(levels[i], file, place);
        if (id.empty()) throw LoadError(file, place, "expected a level id, got an empty text");
        group.levels.push_back(std::move(id));
    }
    return group;
}

void requireUniqueLevels(const SceneConfiguration& c) {
    std::set<std::string> seen;
    for (std::size_t g = 0; g < c.groups.size(); ++g)
        for (std::size_t i = 0; i < c.groups[g].levels.size(); ++i)
            if (!seen.insert(c.groups[g].levels[i]).second)
                throw LoadError(c.file, "/groups/" + std::to_string(g) + "/levels/" + std::to_string(i),
                                "level \"" + c.groups[g].levels[i] + "\" is listed twice");
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(path.string(), "", "cannot read the file");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<fs::path> configurationFiles(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw LoadError(folder.string(), "", "no scene configuration folder here");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == kJsonExtension) files.push_back(entry.path());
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

const LevelGroup* SceneConfiguration::groupOf(const std::string& levelId) const {
    for (const LevelGroup& g : groups)
        if (std::find(g.levels.begin(), g.levels.end(), levelId) != g.levels.end()) return &g;
    return nullptr;
}

SceneConfiguration SceneConfiguration::parse(const std::string& jsonText, const std::string& file) {
    const json j = parseJson(jsonText, file);
    if (!j.is_object()) throw LoadError(file, "", "expected a configuration {\"name\", \"active\", \"groups\"}");
    requireKnownKeys(j, {"name", "active", "groups"}, file, "");
    SceneConfiguration c;
    c.file = file;
    if (!j.contains("name")) throw LoadError(file, "", "missing key \"name\"");
    c.name = requireText(j["name"], file, "/name");
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) throw LoadError(file, "/active", "expected true or false");
        c.active = j["active"].get<bool>();
    }
    if (!j.contains("groups")) throw LoadError(file, "", "missing key \"groups\"");
    if (!j["groups"].is_array()) throw LoadError(file, "/groups", "expected a list of groups");
    for (std::size_t i = 0; i < j["groups"].size(); ++i)
        c.groups.push_back(readGroup(j["groups"][i], file, "/groups/" + std::to_string(i)));
    requireUniqueLevels(c);
    return c;
}

std::optional<SceneConfiguration> SceneConfiguration::loadActive(const fs::path& folder) {
    try {
        const std::vector<fs::path> files = configurationFiles(folder);
        std::vector<SceneConfiguration> active;
        std::optional<SceneConfiguration> only;
        for (const fs::path& f : files) {
            SceneConfiguration c = parse(readFile(f), f.string());
            if (files.size() == 1) only = c;
            if (c.active) active.push_back(std::move(c));
        }
        if (active.size() == 1) return active.front();
        if (active.size() > 1)
            throw LoadError(active[1].file, "/active", "a second active configuration; " + active[0].file +
                                                           " is active already");
        if (only) return only;
        throw LoadError(folder.string(), "", "no configuration is marked \"active\": true");
    } catch (const LoadError& e) {
        Log::instance().error(e.what());
        return std::nullopt;
    }
}
