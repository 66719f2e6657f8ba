#pragma once
// A scene object: name, tag, layer, active flag, a transform local to its
// parent, its children in order and its components in order.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Lifetime.h"
#include "platform/core/Math.h"

class ClassInfo;
class World;

enum class Space { Self, World };

class SceneObject : public Lived {
public:
    explicit SceneObject(std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool hasTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeKnownAt_ == hierarchyVersion_ ? activeKnown_ : workOutActive(); }
    void setActive(bool active);
    bool destroyPending() const { return destroyPending_; }

    // Transform, local to the parent.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(fromEuler(degrees)); }

    // Transform in the world.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(fromEuler(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 transformDirection(Vec3 localDirection) const { return rotation() * localDirection; }
    Vec3 inverseTransformDirection(Vec3 worldDirection) const { return inverse(rotation()) * worldDirection; }
    Vec3 transformPoint(Vec3 localPoint) const;
    Vec3 inverseTransformPoint(Vec3 worldPoint) const;
    Vec3 transformVector(Vec3 localVector) const;  // with scale
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return inverse(localToWorld()); }

    void translate(Vec3 offset, Space space = Space::Self);
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotateAround(Vec3 axis, float degrees, Space space = Space::Self);
    void lookAt(Vec3 worldPoint, Vec3 worldUp = Vec3::up());

    // Bumped on every pose change of this object or an ancestor, so that
    // physics notices transforms that code moved.
    std::uint64_t poseVersion() const;
    // The objects moved or given another parent since the last call, each
    // once (their descendants moved too); null for one destroyed since. For
    // the physics world, which looks at these instead of every collider.
    static void takeMovedObjects(std::vector<SceneObject*>& out);

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    // Visits this object, then its descendants depth first in child order
    // (the path-search order). With `activeOnly`, an inactive child and all
    // below it are skipped.
    template <class Visit>
    void forEachInSubtree(Visit&& visit, bool activeOnly = false) {
        visit(*this);
        for (auto& c : children_)
            if (!activeOnly || c->active_) c->forEachInSubtree(visit, activeOnly);
    }
    SceneObject* child(int index) const;
    SceneObject* findChild(std::string_view path) const;  // "a/b": direct children by name
    SceneObject& root();
    void detachChildren();
    void setAsLastSibling();
    bool isDescendantOf(const SceneObject& ancestor) const;

    // Components.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* add(const ClassInfo& cls);
    // Counts every component added to or removed from any object, so that
    // caches of who answers what (physics "stay" reports) know when to look again.
    static std::uint64_t componentSetVersion();
    static void componentSetChanged();
    // Counts every change of an active flag or a parent anywhere, so that
    // activeInHierarchy walks up to the root once between two changes.
    static std::uint64_t hierarchyVersion();
    static void hierarchyChanged();
    template <class T>
    T* add();
    template <class T>
    T* get() const;
    template <class T>
    std::vector<T*> getAll() const;
    template <class T>
    T* getInParent() const;
    template <class T>
    T* getInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) const;
    Component* get(const ClassInfo& cls, int index = 0) const;

private:
    friend class World;
    friend class Component;
    friend class SceneLoader;
    friend class SceneBuilder;
    void markPoseChanged();
    void listMoved();
    void runCreation();
    void notifyActivation(bool nowActive);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool destroyPending_ = false;
    bool created_ = false;
    bool kept_ = false;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t poseVersion_ = 0;
    std::size_t movedIndex_ = kNotMoved;  // its place in the moved list
    static constexpr std::size_t kNotMoved = ~std::size_t(0);
    mutable std::uint64_t activeKnownAt_ = 0;  // the hierarchy version activeKnown_ holds for
    mutable bool activeKnown_ = false;
    static inline std::uint64_t hierarchyVersion_ = 1;
    bool workOutActive() const;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* SceneObject::get() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getAll() const {
    std::vector<T*> found;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) found.push_back(t);
    return found;
}

template <class T>
T* SceneObject::getInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->get<T>()) return t;
    return nullptr;
}

template <class T>
T* SceneObject::getInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = get<T>()) return t;
    for (auto& c : children_)
        if (T* t = c->getInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getAllInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !activeInHierarchy()) return found;
    for (T* t : getAll<T>()) found.push_back(t);
    for (auto& c : children_)
        for (T* t : c->getAllInChildren<T>(includeInactive)) found.push_back(t);
    return found;
}
