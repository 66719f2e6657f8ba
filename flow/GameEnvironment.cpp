/*
 * Builds the environment in a function-local static, so its scene-flow service is created once.
 */
#include "flow/GameEnvironment.h"

#include "flow/GameNames.h"

GameEnvironment& GameEnvironment::instance() {
    static GameEnvironment environment;
    return environment;
}

GameEnvironment::GameEnvironment() : sceneManger(SceneFlow::fromConfigurationFolder(SceneName::ConfigurationFolder)) {}
