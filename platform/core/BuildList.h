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
