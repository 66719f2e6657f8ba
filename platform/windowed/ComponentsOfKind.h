#pragma once
// Searches for the components of a kind, kept
// between frames: the renderer and the widget painter ask every frame, and
// walking every object's components with a cast each time costs more than
// the drawing they feed.
#include <cstdint>
#include <vector>

#include "platform/core/World.h"

// Which world, and its components' version (World::componentsVersion).
struct ComponentsVersion {
    const World* world = nullptr;
    std::uint64_t components = 0;
    static ComponentsVersion now() { return {&World::get(), World::get().componentsVersion()}; }
    bool operator==(const ComponentsVersion&) const = default;
};

// A search for components of a kind (by default World::findAllComponents<T>(),
// the enabled ones on active objects), made again only when the world's
// components changed.
template <class T>
class ComponentsOfKind {
public:
    using Search = std::vector<T*> (*)();
    explicit ComponentsOfKind(Search search = [] { return World::get().findAllComponents<T>(); }) : search_(search) {}

    const std::vector<T*>& get() {
        const ComponentsVersion version = ComponentsVersion::now();
        if (!known_ || !(version == version_)) {
            found_ = search_();
            version_ = version;
            known_ = true;
            ++searches_;
        }
        return found_;
    }
    // Counts the searches made: while it stays, get() gives the same list.
    std::uint64_t searches() const { return searches_; }

private:
    Search search_;
    std::vector<T*> found_;
    ComponentsVersion version_;
    bool known_ = false;
    std::uint64_t searches_ = 0;
};
