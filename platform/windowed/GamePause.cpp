/*
 * Finds the running level by reflection: classes are known by the names of their fields and
 * operations, not by a compiled-in type. The state queries read class-wide fields, which need no
 * instance, and believe them only while an active object in the scene carries the class. The
 * requests walk the scene's objects in order and stop at the first component whose operation
 * succeeds.
 */
#include "platform/windowed/GamePause.h"

#include "platform/core/World.h"
#include "platform/windowed/ComponentsOfKind.h"

namespace {

// The class that carries the class-wide pause flag: the mission controller.
const ClassInfo* missionClass() {
    // The first registered class with a class-wide field wins; a per-instance field of that name
    // is passed over. Null makes both playing() and paused() answer false.
    for (const ClassInfo* cls : Registry::instance().all()) {
        const FieldInfo* paused = cls->field(GamePause::kPausedField);
        if (paused && paused->classWide) return cls;
    }
    return nullptr;
}

// A field that is missing, per-instance or not a bool reads as false, so a class without a "won"
// field just counts as not won.
bool classFlag(const ClassInfo& cls, const char* name) {
    const FieldInfo* f = cls.field(name);
    if (!f || !f->classWide) return false;
    const Value v = f->get(nullptr);
    return v.is<bool>() && v.as<bool>();
}

// Asked several times a frame: looked for again only when the world's components changed.
bool inScene(const ClassInfo& cls) {
    static const ClassInfo* knownClass = nullptr;
    static ComponentsVersion knownAt;
    static bool known = false;
    // The cache holds one class's answer: asking about another class, or a new components version,
    // scans again.
    const ComponentsVersion now = ComponentsVersion::now();
    if (knownClass == &cls && now == knownAt) return known;
    known = false;
    for (SceneObject* o : World::get().objectsInOrder())
        if (o->activeInHierarchy() && o->get(cls)) {
            known = true;
            break;
        }
    knownClass = &cls;
    knownAt = now;
    return known;
}

// Wider than paused(): it asks each registered class with the flag, whether or not one is in the
// scene.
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
            // A failed call does not end the search; its error is dropped and the next component
            // is tried.
            if (pause && pause->params.empty() && pause->call(*c, {}, error)) return true;
        }
    }
    return false;
}

bool GamePause::playing() {
    const ClassInfo* cls = missionClass();
    if (!cls || !inScene(*cls) || classFlag(*cls, kPausedField) || classFlag(*cls, kWonField)) return false;
    const FieldInfo* health = cls->field(kHealthField);
    if (health && health->classWide) {
        // Health may be held as a float or an integer. Exactly 0 is lost, 0.5 still plays, and
        // another type decides nothing.
        const Value v = health->get(nullptr);
        if (v.is<float>() && v.as<float>() <= 0.0f) return false;
        if (v.is<std::int64_t>() && v.as<std::int64_t>() <= 0) return false;
    }
    return true;
}

bool GamePause::paused() {
    const ClassInfo* cls = missionClass();
    return cls && inScene(*cls) && classFlag(*cls, kPausedField);
}

bool GamePause::call(const char* operation) {
    for (SceneObject* o : World::get().objectsInOrder()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            const ClassInfo* cls = Registry::instance().find(std::type_index(typeid(*c)));
            const Operation* op = cls ? cls->operation(operation) : nullptr;
            std::string error;
            if (op && op->params.empty() && op->call(*c, {}, error)) return true;
        }
    }
    return false;
}
