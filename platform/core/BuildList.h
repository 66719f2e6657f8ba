#pragma once
// The build list: the scene files a game can load by name or build index, in
// build order, as a JSON list of paths relative to the assets folder:
//   ["scenes/entry.scene.json", "scenes/menu.scene.json"]
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneLoader.h"

// Every scene of the list, loaded and checked. Throws LoadError naming the
// list or the scene file, the place and the fault.
std::vector<std::shared_ptr<const SceneDefinition>> loadBuildList(const std::string& file);

// A scene of the list by its name and build index, read from its file's top
// level without parsing the rest: a game reads only the scenes it plays.
// `scene` is already loaded where the file's top level could not be read so
// simply (the full load then names the fault).
struct BuildListEntry {
    std::string file;
    std::string name;
    int buildIndex = 0;
    std::shared_ptr<const SceneDefinition> scene;
};

// The list checked as loadBuildList checks it, each file named but not loaded.
std::vector<BuildListEntry> listBuildScenes(const std::string& file);

// A scene file's top-level "scene" and "buildIndex", when its text is a JSON
// object whose name is a plain string and whose index a plain whole number,
// each given once; false for anything else.
bool skimSceneHeader(const std::string& text, std::string& name, int& buildIndex);
