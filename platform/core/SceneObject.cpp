/*
 * Keeps a scene object's place in its tree, its pose relative to the parent and its components,
 * and tells components when they are created, enabled or disabled. World poses and activity are
 * derived by walking up the parent chain, so a change to one object reaches its descendants
 * without touching them. Three shared counters and lists support this: a hierarchy version that
 * outdates cached activity, a component set version, and a list of moved objects that a reader
 * drains. Reparenting passes ownership through World, then restores the pose and reports any
 * change of activity.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <atomic>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

namespace {
// Never destroyed: objects may outlive the statics of other files.
std::vector<SceneObject*>& movedList() {
    static auto* list = new std::vector<SceneObject*>();
    return *list;
}
}  // namespace

SceneObject::~SceneObject() {
    // The slot is nulled, not erased, because the other listed objects hold their own indices into
    // the list.
    if (movedIndex_ != kNotMoved) movedList()[movedIndex_] = nullptr;
    // Children go first so that no component outlives what it points up to.
    children_.clear();
    components_.clear();
}

void SceneObject::setLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

std::uint64_t SceneObject::hierarchyVersion() { return hierarchyVersion_; }

void SceneObject::hierarchyChanged() { ++hierarchyVersion_; }

// Walks up until it meets an ancestor whose answer is already known for this version, an inactive
// flag, or the root. For example, at version 7 a parent that stored false at 7 settles the answer
// without looking further up. The result is stored only on this object. It stays right only if
// each change of a flag or parent bumps the version.
bool SceneObject::workOutActive() const {
    const std::uint64_t now = hierarchyVersion_;
    bool active = true;
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (o->activeKnownAt_ == now) {
            active = o->activeKnown_;
            break;
        }
        if (!o->active_) {
            active = false;
            break;
        }
    }
    activeKnownAt_ = now;
    activeKnown_ = active;
    return active;
}

void SceneObject::setActive(bool active) {
    if (active == active_) return;
    // Must be read before the flag changes. Under an inactive parent both readings are false, so
    // nobody is notified.
    bool wasActive = activeInHierarchy();
    active_ = active;
    hierarchyChanged();
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) notifyActivation(nowActive);
}

void SceneObject::notifyActivation(bool nowActive) {
    World& world = World::get();
    if (!nowActive) {
        world.cancelSequencesUnder(*this);
        // Gathered before any callback runs, so that a callback which changes the tree does not
        // disturb the walk. Children whose own flag is off are left out, as they were inactive
        // already.
        std::vector<SceneObject*> subtree;
        forEachInSubtree([&](SceneObject& o) { subtree.push_back(&o); }, true);
        for (SceneObject* o : subtree)
            for (auto& c : o->components_)
                if (c->enabled_ && c->enableNotified_) {
                    // Cleared before the call, so a nested deactivation does not report the same
                    // component twice.
                    c->enableNotified_ = false;
                    c->onDisable();
                }
        return;
    }
    runCreation();
}

// Creation for this object and its active descendants, then enable calls.
void SceneObject::runCreation() {
    if (!activeInHierarchy()) return;
    std::vector<SceneObject*> subtree;
    forEachInSubtree([&](SceneObject& o) { subtree.push_back(&o); }, true);
    for (SceneObject* o : subtree) {
        // Set before the callbacks, so that a component added from within onCreate gets its own
        // creation at once in add().
        o->created_ = true;
        const std::size_t count = o->components_.size();
        // Goes by index because a callback may add components and reallocate the vector; the
        // second test covers a vector that shrank.
        for (std::size_t i = 0; i < count && i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->created_) continue;
            c->created_ = true;
            c->onCreate();
        }
    }
    // A separate pass, so the gathered objects get their onCreate calls before this loop enables
    // anything. Activity is checked again because onCreate may have switched an object off.
    for (SceneObject* o : subtree) {
        if (!o->activeInHierarchy()) continue;
        const std::size_t count = o->components_.size();
        for (std::size_t i = 0; i < count && i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->enabled_ && !c->enableNotified_ && c->created_) {
                c->enableNotified_ = true;
                c->onEnable();
            }
        }
    }
}

// ---------------------------------------------------------------- transform

void SceneObject::markPoseChanged() {
    ++poseVersion_;
    listMoved();
}

void SceneObject::listMoved() {
    // Already listed since the last drain, so one entry is enough.
    if (movedIndex_ != kNotMoved) return;
    movedIndex_ = movedList().size();
    movedList().push_back(this);
}

void SceneObject::takeMovedObjects(std::vector<SceneObject*>& out) {
    out.clear();
    // The list takes over the emptied vector, and clearing the indices below lets the objects be
    // listed again.
    std::swap(out, movedList());
    for (SceneObject* o : out)
        if (o) o->movedIndex_ = kNotMoved;
}

// Sums the counters up to the root: own 2 and parent 5 give 7, and a parent move makes it 8.
// Compare for equality only, as a new parent can lower the sum.
std::uint64_t SceneObject::poseVersion() const {
    std::uint64_t v = 0;
    for (const SceneObject* o = this; o; o = o->parent_) v += o->poseVersion_;
    return v;
}

void SceneObject::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markPoseChanged();
}

void SceneObject::setLocalRotation(Quat q) {
    // Normalized so that rounding errors do not build up over repeated turns.
    localRotation_ = normalize(q);
    markPoseChanged();
}

void SceneObject::setLocalScale(Vec3 s) {
    localScale_ = s;
    markPoseChanged();
}

Mat4 SceneObject::localToWorld() const {
    Mat4 local = trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 SceneObject::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

Quat SceneObject::rotation() const {
    return parent_ ? normalize(parent_->rotation() * localRotation_) : localRotation_;
}

// Combines the scales level by level and ignores rotations in between, so it is not exact under
// rotated, unevenly scaled parents.
Vec3 SceneObject::lossyScale() const {
    Vec3 s = localScale_;
    for (const SceneObject* o = parent_; o; o = o->parent_) s = scale(s, o->localScale_);
    return s;
}

void SceneObject::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void SceneObject::setRotation(Quat q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    setLocalRotation(parent_ ? inverse(parent_->rotation()) * q : q);
}

void SceneObject::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

Vec3 SceneObject::transformPoint(Vec3 localPoint) const { return ::transformPoint(localToWorld(), localPoint); }

Vec3 SceneObject::inverseTransformPoint(Vec3 worldPoint) const { return ::transformPoint(worldToLocal(), worldPoint); }

Vec3 SceneObject::transformVector(Vec3 localVector) const { return ::transformVector(localToWorld(), localVector); }

void SceneObject::translate(Vec3 offset, Space space) {
    // Self turns the offset but does not scale it: 2 units forward is 2 world units at any scale.
    setPosition(position() + (space == Space::Self ? transformDirection(offset) : offset));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void SceneObject::rotate(Vec3 eulerDegrees, Space space) {
    Quat turn = fromEuler(eulerDegrees);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * turn);
    else
        setRotation(turn * rotation());
}

void SceneObject::rotateAround(Vec3 axis, float degrees, Space space) {
    Vec3 worldAxis = space == Space::Self ? transformDirection(axis) : axis;
    setRotation(angleAxis(degrees, worldAxis) * rotation());
}

void SceneObject::lookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 direction = worldPoint - position();
    // A point at the object's own position gives no direction, so the rotation is kept.
    if (lengthSquared(direction) > 0.0f) setRotation(lookRotation(direction, worldUp));
}

// ---------------------------------------------------------------- hierarchy

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    // Parenting to itself or to a descendant would close a loop, and the walks up to the root
    // would never end.
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(*this))) return;
    World& world = World::get();
    // Taken while the old parent still applies, since these values are derived through it.
    Vec3 worldPosition = position();
    Quat worldRotation = rotation();
    Vec3 worldScale = lossyScale();
    bool wasActive = activeInHierarchy();
    std::unique_ptr<SceneObject> owned = world.detach(*this);
    if (!owned) return;
    kept_ = false;
    if (!parent && root().kept_) kept_ = true;
    world.attach(std::move(owned), parent);
    // Needed even without keepWorldPose: the local values stay, yet the world pose follows the new
    // parent.
    listMoved();
    if (keepWorldPose) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        Vec3 parentScale = parent ? parent->lossyScale() : Vec3::one();
        // World scale 6 under a parent of 2 gives local 3; under a parent of 0 the 6 is kept.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        setLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)});
    }
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) notifyActivation(nowActive);
}

SceneObject* SceneObject::child(int index) const {
    return index >= 0 && index < int(children_.size()) ? children_[std::size_t(index)].get() : nullptr;
}

// For "a/b" the first round takes "a" and leaves "b", the second leaves nothing. An empty path
// returns this object. Among children of the same name the first wins, with no return to a later
// one if the rest of the path fails.
SceneObject* SceneObject::findChild(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        std::string_view segment = path.substr(0, path.find('/'));
        path = segment.size() < path.size() ? path.substr(segment.size() + 1) : std::string_view{};
        const SceneObject* next = nullptr;
        for (auto& c : at->children_)
            if (c->name_ == segment) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<SceneObject*>(at);
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void SceneObject::detachChildren() {
    while (!children_.empty()) children_.front()->setParent(nullptr, true);
}

void SceneObject::setAsLastSibling() {
    World& world = World::get();
    // Remembered before detaching, so the object can go back under the same parent.
    SceneObject* parent = parent_;
    std::unique_ptr<SceneObject> owned = world.detach(*this);
    if (!owned) return;
    if (kept_) {
        world.kept_.push_back(std::move(owned));
        world.structureChanged();
    } else {
        world.attach(std::move(owned), parent);
    }
}

// An object does not count as its own descendant, which is why setParent tests for itself
// separately.
bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

// ---------------------------------------------------------------- components

namespace {
std::atomic<std::uint64_t> componentSetVersion_{0};
}

// Relaxed order is enough for a bare counter that guards no other data.
std::uint64_t SceneObject::componentSetVersion() { return componentSetVersion_.load(std::memory_order_relaxed); }

void SceneObject::componentSetChanged() { componentSetVersion_.fetch_add(1, std::memory_order_relaxed); }

Component* SceneObject::add(const ClassInfo& cls) {
    componentSetChanged();
    std::unique_ptr<Component> c = cls.create();
    c->object_ = this;
    c->class_ = &cls;
    Component* added = c.get();
    components_.push_back(std::move(c));
    // Otherwise the callbacks wait for runCreation, which runs when the object becomes active.
    if (created_ && activeInHierarchy()) {
        added->created_ = true;
        added->onCreate();
        // Tested after onCreate, which may have disabled the component or had it notified already.
        if (added->enabled_ && !added->enableNotified_) {
            added->enableNotified_ = true;
            added->onEnable();
        }
    }
    return added;
}

// Matches the exact class, unlike the template get, which also accepts derived ones. Index 1
// passes over the first match and returns the second; an index out of range gives null.
Component* SceneObject::get(const ClassInfo& cls, int index) const {
    int seen = 0;
    for (auto& c : components_)
        if (c->class_ == &cls && !c->destroyPending_ && seen++ == index) return c.get();
    return nullptr;
}
