#pragma once
// Holds the program's one scene-flow service, made on first use from the
// active configuration of the "DemoConfig" folder; its level progress is
// stored under keys prefixed with that configuration's name.
#include <memory>

#include "platform/services/SceneFlow.h"

class GameEnvironment {
public:
    static GameEnvironment& instance();

    // Never null: without a usable configuration it has no levels.
    std::unique_ptr<SceneFlow> sceneManger;

private:
    GameEnvironment();
};
