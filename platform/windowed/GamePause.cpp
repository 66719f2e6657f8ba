#include "platform/windowed/GamePause.h"

#include "platform/core/World.h"

namespace {

bool alreadyPaused() {
    for (const ClassInfo* cls : Registry::instance().all()) {
        const FieldInfo* paused = cls->field(GamePause::kPausedField);
        if (paused && paused->classWide) {
            const Value v = paused->get(nullptr);
            if (v.is<bool>() && v.as<bool>()) return true;
        }
    }
    return false;
}

}  // namespace

bool GamePause::pauseIfPlaying() {
    if (alreadyPaused()) return false;
    for (SceneObject* o : World::get().objectsInOrder()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            const ClassInfo* cls = Registry::instance().find(std::type_index(typeid(*c)));
            const Operation* pause = cls ? cls->operation(kPauseOperation) : nullptr;
            std::string error;
            if (pause && pause->params.empty() && pause->call(*c, {}, error)) return true;
        }
    }
    return false;
}
