/*
 * Starts a background load of sceneName and mirrors its state into registered fields each frame.
 * Until StartLoad has run, load_ is empty and the fields keep their defaults.
 */
#include "tests/support/SceneLoadProbe.h"

#include <cmath>

#include "platform/core/Describe.h"
#include "platform/core/World.h"

void SceneLoadProbe::describe(ClassBuilder<SceneLoadProbe>& c) {
    c.field("sceneName", &SceneLoadProbe::sceneName)
        .field("progress", &SceneLoadProbe::progress)
        .field("done", &SceneLoadProbe::done)
        .field("percent", &SceneLoadProbe::percent)
        .op<&SceneLoadProbe::StartLoad>("StartLoad");
}
REGISTER_COMPONENT(SceneLoadProbe);

void SceneLoadProbe::onCreate() { World::get().keepAcrossLoads(&object()); }

void SceneLoadProbe::StartLoad() { load_ = World::get().loadSceneInBackground(sceneName); }

// Percent is rounded, not cut: a progress of 0.126 gives 13.
void SceneLoadProbe::onFrameTick() {
    if (!load_) return;
    progress = load_->progress;
    done = load_->done;
    percent = int(std::lround(progress * 100.0f));
}
