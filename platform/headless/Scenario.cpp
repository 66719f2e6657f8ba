/*
 * Lists the start scene, when set, ahead of the build scenes, sharing ownership and keeping
 * duplicates.
 */
#include "platform/headless/Scenario.h"

std::vector<std::shared_ptr<const SceneDefinition>> ScenarioSetup::reachableScenes() const {
    std::vector<std::shared_ptr<const SceneDefinition>> scenes;
    if (startScene) scenes.push_back(startScene);
    scenes.insert(scenes.end(), buildScenes.begin(), buildScenes.end());
    return scenes;
}
