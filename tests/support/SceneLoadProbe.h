#pragma once
// Test component: starts a background scene load and shows its progress; it
// keeps its object across the switch, as a loading screen does.
#include <memory>
#include <string>

#include "platform/core/Component.h"

struct SceneLoad;

class SceneLoadProbe : public Component {
public:
    static void describe(ClassBuilder<SceneLoadProbe>& c);

    std::string sceneName;
    float progress = 0.0f;
    bool done = false;
    int percent = 0;

    void onCreate() override;
    void onFrameTick() override;
    void StartLoad();

private:
    std::shared_ptr<SceneLoad> load_;
};
