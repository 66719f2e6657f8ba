#include "platform/core/BuildList.h"

#include <filesystem>

#include "platform/core/Assets.h"
#include "platform/core/JsonReader.h"

namespace fs = std::filesystem;

std::vector<std::shared_ptr<const SceneDefinition>> loadBuildList(const std::string& file) {
    const JsonReader in(file);
    const Json list = in.readFile();
    in.list(list, "", "a list of scene files");
    std::vector<std::shared_ptr<const SceneDefinition>> scenes;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string place = pointerAt("", i);
        const fs::path path = fs::path(assetsFolder()) / in.nonEmptyText(list[i], place, "a scene file");
        if (!fs::is_regular_file(path)) in.fail(place, "no such scene file " + path.string());
        scenes.push_back(SceneLoader::loadFile(path.string()));
    }
    return scenes;
}
