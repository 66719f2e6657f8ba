#pragma once
// A search for the enabled components of a kind on active objects, kept
// between frames: the renderer and the widget painter ask every frame, and
// walking every object's components with a cast each time costs more than
// the drawing they feed.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

// The world's counters that change whenever such a search could find others:
// objects added, removed, moved in the order or (de)activated, components
// added, destroyed, enabled or disabled.
struct ComponentsVersion {
    const World* world = nullptr;
    std::uint64_t hierarchy = 0, components = 0, enabled = 0;
    static ComponentsVersion now() {
        return {&World::get(), SceneObject::hierarchyVersion(), SceneObject::componentSetVersion(), Component::enabledVersion()};
    }
    bool operator==(const ComponentsVersion&) const = default;
};

// World::findAllComponents<T>(), searched again only when the world's components changed.
template <class T>
class ComponentsOfKind {
public:
    const std::vector<T*>& get() {
        const ComponentsVersion version = ComponentsVersion::now();
        if (!known_ || !(version == version_)) {
            found_ = World::get().findAllComponents<T>();
            version_ = version;
            known_ = true;
            ++searches_;
        }
        return found_;
    }
    // Counts the searches made: while it stays, get() gives the same list.
    std::uint64_t searches() const { return searches_; }

private:
    std::vector<T*> found_;
    ComponentsVersion version_;
    bool known_ = false;
    std::uint64_t searches_ = 0;
};
