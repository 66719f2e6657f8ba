/*
 * Runs the frame: clocks advance, then first ticks, physics ticks, frame ticks, due work, late
 * ticks and the GUI pass follow in a fixed order. Destroy and scene load requests are only
 * recorded when made; they are applied near the end of the frame, so raw pointers held by running
 * phases stay valid. Objects are owned through roots_, kept_ and their parents' child lists, and a
 * flat order cached from that tree feeds both ticking and searches. Version counters tell the
 * cached tick lists when to rebuild, so each change to the tree has to go through orderChanged.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneLoader.h"
#include "platform/base/Log.h"
#include "platform/core/EnginePart.h"

namespace {
// A wait until 2.0 therefore already counts as due at 1.9999995.
constexpr double kDueSlack = 1e-6;      // a wait is due this close to its end
// With a step of 0.5 and 1.4999999999 accumulated, the slack gives three ticks; plain division
// would floor to two.
constexpr double kPhysicsSlack = 1e-9;  // keeps exact multiples of the step from losing a tick
}  // namespace

World& World::get() {
    // Emptied by the engine when it stops, before the parts its components
    // lean on (physics, sound) go; what is left at exit holds nothing.
    static World world;
    return world;
}

void engineNotRunning(const char* part) {
    std::fprintf(stderr, "engine part %s reached while the engine is not running\n", part);
    std::abort();
}

World::World() { setDefaultGuiDriver(); }

World::~World() = default;

// runGuiPhase calls the driver without testing it, and an empty std::function throws, so one is in
// place from construction on.
void World::setDefaultGuiDriver() {
    guiDriver_ = [](const std::function<void()>& pass) { pass(); };
}

// A second add of the same subsystem is ignored, so its hooks run once per frame. Hooks run in the
// order of adding.
void World::addSubsystem(EngineSubsystem* subsystem) {
    if (std::find(subsystems_.begin(), subsystems_.end(), subsystem) == subsystems_.end())
        subsystems_.push_back(subsystem);
}

void World::removeSubsystem(EngineSubsystem* subsystem) { std::erase(subsystems_, subsystem); }

// ---------------------------------------------------------------- the frame

void World::runFrame() { runFrame(frameTime_); }

void World::runFrame(double realDelta) {
    if (profiling_) {
        runFrameProfiled(realDelta);
        return;
    }
    inFrame_ = true;
    advanceClocks(realDelta);
    updateBackgroundLoads();
    for (auto* s : subsystems_) s->frameStart();
    for (auto* s : subsystems_) s->sampleInput();
    // Comes before physics because tickingComponents leaves out components that have not had their
    // first tick; those enabled since the last frame can then join this frame's physics ticks.
    runFirstTicks();
    runPhysicsTicks();
    // Physics ticks and reports may have created or enabled components. This second pass lets them
    // take part in the FrameTick that follows.
    runFirstTicks();
    runPhase(FrameTick);
    runDue();
    runPhase(LateTick);
    runGuiPhase();
    // Freeing waits until the phases are over, because their lists and the sequences hold raw
    // component pointers.
    applyDestroys();
    applySceneSwitch();
    for (auto* s : subsystems_) s->frameEnd();
    inFrame_ = false;
    for (auto* s : subsystems_) s->render();
}

namespace {
using ProfileClock = std::chrono::steady_clock;
double secondsSince(ProfileClock::time_point start) {
    return std::chrono::duration<double>(ProfileClock::now() - start).count();
}
}  // namespace

// The same frame as runFrame, each part timed.
void World::runFrameProfiled(double realDelta) {
    const auto frameStart = ProfileClock::now();
    profile_ = {};
    profile_.subsystems.reserve(subsystems_.size());
    // Entries are made for the subsystems present at the start of the frame. One added later still
    // has its hooks called, but finds no entry and is not timed.
    for (auto* s : subsystems_) profile_.subsystems.emplace_back(s, 0.0);
    auto timeSubsystems = [this](void (EngineSubsystem::*hook)()) {
        for (std::size_t i = 0; i < subsystems_.size(); ++i) {
            const auto start = ProfileClock::now();
            (subsystems_[i]->*hook)();
            for (auto& [s, seconds] : profile_.subsystems)
                if (s == subsystems_[i]) seconds += secondsSince(start);
        }
    };
    // Adds to the figure instead of setting it, so several physics ticks in one frame sum up.
    auto timed = [](double& into, auto&& part) {
        const auto start = ProfileClock::now();
        part();
        into += secondsSince(start);
    };
    inFrame_ = true;
    advanceClocks(realDelta);
    updateBackgroundLoads();
    timeSubsystems(&EngineSubsystem::frameStart);
    timeSubsystems(&EngineSubsystem::sampleInput);
    timed(profile_.components, [this] { runFirstTicks(); });
    // Repeats the loop of runPhysicsTicks so that component ticks and subsystem steps land in
    // separate figures. A change to one loop has to be made in the other too.
    if (physicsStep_ > 0.0f) {
        auto ticks = std::int64_t(std::floor((physicsAccumulator_ + kPhysicsSlack) / double(physicsStep_)));
        for (std::int64_t i = 0; i < ticks; ++i) {
            timed(profile_.components, [this] { runPhase(PhysicsTick); });
            timed(profile_.physics, [this] {
                for (auto* s : subsystems_) s->physicsStep(physicsStep_);
                for (auto* s : subsystems_) s->physicsReports();
            });
        }
        physicsAccumulator_ -= double(ticks) * double(physicsStep_);
        if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
    }
    timed(profile_.components, [this] {
        runFirstTicks();
        runPhase(FrameTick);
        runDue();
        runPhase(LateTick);
    });
    timed(profile_.gui, [this] { runGuiPhase(); });
    applyDestroys();
    applySceneSwitch();
    timeSubsystems(&EngineSubsystem::frameEnd);
    inFrame_ = false;
    for (auto* s : subsystems_) s->render();
    // Covers the whole frame, including work that has no figure of its own: clocks, background
    // loads, destroys, the scene switch and render.
    profile_.frame = secondsSince(frameStart);
}

void World::advanceClocks(double realDelta) {
    ++frameCount_;
    double delta = realDelta * double(timeScale_);
    unscaledDelta_ = float(realDelta);
    deltaTime_ = float(delta);
    time_ += delta;
    realTime_ += realDelta;
    physicsAccumulator_ += delta;
}

// Negative, infinite and NaN scales all become 0, a pause, so a bad scale cannot turn game time
// backwards or make it NaN.
void World::setTimeScale(float scale) { timeScale_ = std::isfinite(scale) && scale > 0.0f ? scale : 0.0f; }

namespace {
// The case numbers follow the order of kTicks in runPhase. A component without class info is
// listed for every phase, since nothing says which ticks it overrides.
bool ticksIn(const ClassInfo* cls, int phase) {
    if (!cls) return true;
    switch (phase) {
        case 0: return cls->physicsTicks;
        case 1: return cls->frameTicks;
        case 2: return cls->lateTicks;
        default: return cls->guiTicks;
    }
}
}  // namespace

// Components on active objects, enabled, past their first tick, whose class overrides the phase's tick.
std::vector<Component*> World::tickingComponents(TickPhase phase) const {
    std::vector<Component*> list;
    for (SceneObject* o : objectsInOrder()) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components_)
            if (c->enabled_ && c->firstTickDone_ && ticksIn(c->class_, phase)) list.push_back(c.get());
    }
    return list;
}

// Every counter only grows, so their sum changes whenever any of them does.
std::uint64_t World::componentsVersion() const {
    return orderVersion_ + SceneObject::hierarchyVersion() + SceneObject::componentSetVersion() + Component::enabledVersion();
}

// A first tick makes a component eligible for the tick lists without touching the other counters,
// so it needs a counter of its own.
std::uint64_t World::tickListsVersion() const { return componentsVersion() + firstTicksVersion_; }

// Attach and detach both end here. Without the dirty flag order_ would keep pointers to freed
// objects, and without the new version the tick lists would too.
void World::orderChanged() {
    orderDirty_ = true;
    ++orderVersion_;
    SceneObject::hierarchyChanged();
}

void World::runFirstTicks() {
    if (Component::awaitingFirstTick() == 0) return;
    // Those still waiting are disabled or inactive; nothing that could change that has happened since.
    const std::uint64_t version = tickListsVersion();
    if (version == noFirstTicksAt_) return;
    std::vector<Component*> waiting;
    for (SceneObject* o : objectsInOrder()) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components_)
            if (c->enabled_ && !c->firstTickDone_ && c->created_) waiting.push_back(c.get());
    }
    // Only an empty result is remembered. Otherwise the first ticks below may change states, and
    // the next call has to look again.
    if (waiting.empty()) noFirstTicksAt_ = version;
    for (Component* c : waiting) {
        // An earlier first tick in this loop may have changed this component's state, so the
        // conditions are tested again just before the call.
        if (c->firstTickDone_ || !c->activeAndEnabled()) continue;
        // Marked before the call so that a pass started from inside onFirstTick does not run it a
        // second time.
        c->markFirstTickDone();
        ++firstTicksVersion_;
        c->onFirstTick();
    }
}

void World::runPhase(TickPhase phase) {
    static constexpr void (Component::*kTicks[TickPhases])() = {&Component::onPhysicsTick, &Component::onFrameTick,
                                                                 &Component::onLateTick, &Component::onGui};
    const auto tick = kTicks[phase];
    TickList& kept = tickLists_[phase];
    if (kept.walking) {
        // A phase run from inside itself walks a list of its own.
        for (Component* c : tickingComponents(phase))
            if (c->activeAndEnabled()) (c->*tick)();
        return;
    }
    // The list is fixed for the phase: components enabled or added by a tick wait for the next one.
    tickList(phase);
    // While the flag is set, tickList leaves the vector alone, so the loop below never has it
    // replaced mid-walk. Clearing it in the destructor keeps the flag right even when a tick
    // throws.
    struct Walking {
        bool& flag;
        explicit Walking(bool& f) : flag(f) { flag = true; }
        ~Walking() { flag = false; }
    } walking(kept.walking);
    const std::vector<Component*>& list = kept.components;
    // Each component is tested again right before its call, because an earlier tick in the same
    // phase may have disabled it.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->activeAndEnabled()) (list[i]->*tick)();
}

const std::vector<Component*>& World::tickList(TickPhase phase) {
    TickList& kept = tickLists_[phase];
    const std::uint64_t version = tickListsVersion();
    // Rebuilds only when some counter has moved since the last build. During a walk the old list
    // is returned unchanged, even if it is out of date.
    if (kept.builtAt != version && !kept.walking) {
        kept.components = tickingComponents(phase);
        kept.builtAt = version;
    }
    return kept.components;
}

// During a GUI walk the kept list may lag behind changes made by the ticks, so a fresh one is
// built. The caller gets a copy either way.
std::vector<Component*> World::guiComponents() {
    return tickLists_[GuiTick].walking ? tickingComponents(GuiTick) : tickList(GuiTick);
}

void World::runPhysicsTicks() {
    // A step of zero or less turns physics off and also keeps the division below from dividing by
    // zero.
    if (physicsStep_ <= 0.0f) return;
    // Whole steps are taken and the rest is carried over: with a step of 0.25 and 0.6 accumulated,
    // two ticks run and 0.1 stays for the next frame.
    auto ticks = std::int64_t(std::floor((physicsAccumulator_ + kPhysicsSlack) / double(physicsStep_)));
    for (std::int64_t i = 0; i < ticks; ++i) {
        runPhase(PhysicsTick);
        for (auto* s : subsystems_) s->physicsStep(physicsStep_);
        // A loop of its own, so that every subsystem has finished the step before the first report
        // goes out.
        for (auto* s : subsystems_) s->physicsReports();
    }
    physicsAccumulator_ -= double(ticks) * double(physicsStep_);
    // The slack can leave a tiny debt: three ticks of 0.5 taken from 1.4999999999 leave about
    // -1e-10, which is dropped here.
    if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
}

// The driver decides when and how often the pass runs; the default one runs it once, in place.
void World::runGuiPhase() {
    guiDriver_([this] { runPhase(GuiTick); });
}

// ---------------------------------------------------------------- sequences and delayed calls

void World::startSequence(Component& owner, Sequence sequence) {
    // On either early return the sequence parameter goes out of scope and destroys the coroutine
    // before its first step has run.
    if (!sequence.valid() || sequence.done()) return;
    if (!owner.object().activeInHierarchy() || owner.destroyPending_) return;
    auto run = std::make_unique<SequenceRun>();
    run->owner = &owner;
    run->object = &owner.object();
    run->root = std::move(sequence);
    // Waits and nested sequences reach the scheduler's record through this pointer. The record
    // lives on the heap, so its address holds when sequences_ grows.
    run->root.handle().promise().run = run.get();
    run->leaf = run->root.handle();
    SequenceRun& started = *run;
    sequences_.push_back(std::move(run));
    // Runs the first step before startSequence returns. A sequence that ends in that step stays in
    // the list, finished, until the next sweep.
    resume(started);
}

// The running flag tells stopSequences and cancelSequencesUnder that the coroutine is executing.
// They then only set cancelled, and the frame is destroyed here once control is back, since
// destroying a coroutine that is not suspended is undefined behaviour.
void World::resume(SequenceRun& run) {
    run.running = true;
    run.leaf.resume();
    run.running = false;
    if (run.cancelled || run.finished) {
        run.finished = true;
        run.root.reset();
    }
}

// Entries are only marked, never erased, because a step may call this while runDue is walking
// sequences_ by index. sweepSequences removes them later.
void World::stopSequences(const Component& owner) {
    for (auto& run : sequences_) {
        if (run->owner != &owner || run->finished) continue;
        run->cancelled = true;
        if (!run->running) {
            run->finished = true;
            run->root.reset();
        }
    }
}

// Matches the object itself and everything below it. Runs hold raw owner and object pointers, so
// destroyNow calls this before it frees the subtree.
void World::cancelSequencesUnder(const SceneObject& object) {
    for (auto& run : sequences_) {
        if (run->finished || !(run->object == &object || run->object->isDescendantOf(object))) continue;
        run->cancelled = true;
        if (!run->running) {
            run->finished = true;
            run->root.reset();
        }
    }
}

void World::sweepSequences() {
    // A run still executing is kept even when it is marked finished, since erasing it would free
    // the record that resume is using.
    std::erase_if(sequences_, [](const std::unique_ptr<SequenceRun>& r) { return r->finished && !r->running; });
}

// The due moment is in game time: at 10.0 a delay of 0.5 gives 10.5, and a time scale of 0 holds
// it back. A delay of zero is due at the next runDue, which is in this same frame if that has not
// run yet.
void World::invoke(Component& owner, std::string operation, float delaySeconds) {
    delayedCalls_.push_back({Ref<Component>(&owner), std::move(operation), time_ + double(delaySeconds)});
}

// An empty operation cancels all of the owner's delayed calls; applyDestroys relies on that for a
// component that goes away.
void World::cancelInvoke(const Component& owner, std::string_view operation) {
    std::erase_if(delayedCalls_, [&](const DelayedCall& d) {
        return d.owner.get() == &owner && (operation.empty() || d.operation == operation);
    });
}

void World::runDue() {
    auto isDue = [this](const SequenceRun& r) {
        switch (r.wake) {
            case SequenceRun::Wake::GameTime: return time_ >= r.until - kDueSlack;
            case SequenceRun::Wake::RealTime: return realTime_ >= r.until - kDueSlack;
            case SequenceRun::Wake::Frame: return frameCount_ >= r.frame;
        }
        return false;
    };
    // The count is taken first, so sequences started by a resumed step are left for the next
    // frame; startSequence has already run their first step. Access is by index because those
    // starts may reallocate the vector.
    const std::size_t running = sequences_.size();
    for (std::size_t i = 0; i < running; ++i) {
        SequenceRun& r = *sequences_[i];
        if (!r.finished && !r.cancelled && !r.running && isDue(r)) resume(r);
    }

    // Due calls are moved out before any of them runs, because an operation may itself call invoke
    // or cancelInvoke and change delayedCalls_. A call it adds waits for a later runDue.
    std::vector<DelayedCall> due;
    std::erase_if(delayedCalls_, [&](DelayedCall& d) {
        // Calls whose owner no longer exists are dropped without running.
        if (!d.owner) return true;
        if (time_ < d.due - kDueSlack) return false;
        due.push_back(std::move(d));
        return true;
    });
    for (DelayedCall& d : due) {
        Component* c = d.owner.get();
        if (!c) continue;
        const Operation* op = c->classInfo().operation(d.operation);
        std::string error;
        if (!op || !op->call(*c, {}, error))
            Log::instance().error("no operation \"" + d.operation + "\" to call on \"" + c->object().name() + "\"");
    }

    std::vector<Ref<SceneObject>> dueDestroys;
    std::erase_if(delayedDestroys_, [&](DelayedDestroy& d) {
        if (!d.object) return true;
        if (time_ < d.due - kDueSlack) return false;
        dueDestroys.push_back(d.object);
        return true;
    });
    // No delay is passed here, so destroy only queues the object; applyDestroys frees it at the
    // end of this frame.
    for (auto& o : dueDestroys)
        if (o) destroy(o.get());
    sweepSequences();
}

// ---------------------------------------------------------------- objects

SceneObject* World::createObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    SceneObject* created = adopt(std::move(object), parent);
    // Creation runs after attaching, so component code already sees the parent. For an inactive
    // object it is not run here.
    if (created->activeInHierarchy()) created->runCreation();
    return created;
}

SceneObject* World::adopt(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    SceneObject* raw = object.get();
    attach(std::move(object), parent);
    return raw;
}

// Ownership passes to the parent's child list, or to roots_ when parent is null. The pose is
// marked changed because it depends on the parent.
void World::attach(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    object->parent_ = parent;
    object->markPoseChanged();
    if (parent)
        parent->children_.push_back(std::move(object));
    else
        roots_.push_back(std::move(object));
    orderChanged();
}

// Hands ownership to the caller, or returns null when the object is not in the list it should be
// in. The kept_ flag picks between the two root lists, so it has to match where the object really
// is.
std::unique_ptr<SceneObject> World::detach(SceneObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : (object.kept_ ? kept_ : roots_);
    // From the back: an unload takes the last root each time, so it stays linear.
    auto it = std::find_if(siblings.rbegin(), siblings.rend(), [&](auto& p) { return p.get() == &object; });
    if (it == siblings.rend()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    // A reverse iterator's base lies one past its element. In [a, b, c] with it at c, it.base() is
    // the end, while std::next(it).base() is c itself.
    siblings.erase(std::next(it).base());
    orderChanged();
    return owned;
}

SceneObject* World::instantiate(const Template& source, Vec3 position, Quat rotation, SceneObject* parent) {
    return SceneLoader::instantiate(source, &position, &rotation, parent, true);
}

SceneObject* World::instantiate(const Template& source, SceneObject* parent) {
    return SceneLoader::instantiate(source, nullptr, nullptr, parent, true);
}

void World::destroy(SceneObject* object, float delaySeconds) {
    if (!object) return;
    // A delayed request leaves destroyPending_ unset, so an immediate destroy can still overtake
    // it. The stored Ref then comes up empty and runDue drops the entry.
    if (delaySeconds > 0.0f) {
        delayedDestroys_.push_back({Ref<SceneObject>(object), time_ + double(delaySeconds)});
        return;
    }
    // The flag keeps an object from being queued twice, however often it is destroyed in one
    // frame.
    if (object->destroyPending_) return;
    object->destroyPending_ = true;
    pendingDestroys_.emplace_back(object);
}

void World::destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    component->destroyPending_ = true;
    // Searches no longer find it: caches of search results look again.
    SceneObject::componentSetChanged();
    pendingComponentDestroys_.emplace_back(component);
}

void World::keepAcrossLoads(SceneObject* object) {
    if (!object) return;
    // The whole tree moves, not just the given object, because only roots are kept. unloadScene
    // empties roots_ and leaves kept_ alone.
    SceneObject& root = object->root();
    if (root.kept_) return;
    // Has to come before kept_ is set: detach uses that flag to choose the list, and would
    // otherwise search kept_ for an object still in roots_.
    std::unique_ptr<SceneObject> owned = detach(root);
    if (!owned) return;
    owned->kept_ = true;
    kept_.push_back(std::move(owned));
    orderChanged();
}

// Sequences, subsystems and onDestroy are dealt with while the subtree is still attached and
// complete. Components whose creation never ran get no onDestroy. The subtree is freed when owned
// goes out of scope.
void World::destroyNow(SceneObject& object) {
    cancelSequencesUnder(object);
    for (auto* s : subsystems_) s->objectDestroying(object);
    object.forEachInSubtree([](SceneObject& o) {
        for (auto& c : o.components_)
            if (c->created_) c->onDestroy();
    });
    std::unique_ptr<SceneObject> owned = detach(object);
}

void World::applyDestroys() {
    // The queue is moved out first, since onDestroy may queue more components; those wait for the
    // next frame.
    auto components = std::move(pendingComponentDestroys_);
    pendingComponentDestroys_.clear();
    for (auto& ref : components) {
        Component* c = ref.get();
        if (!c) continue;
        stopSequences(*c);
        cancelInvoke(*c, {});
        c->onDestroy();
        auto& list = c->object_->components_;
        std::erase_if(list, [c](auto& p) { return p.get() == c; });
        SceneObject::componentSetChanged();
    }
    // Taken only after the component loop, so objects queued by a component's onDestroy still go
    // in this frame.
    auto objects = std::move(pendingDestroys_);
    pendingDestroys_.clear();
    // When a parent and its child are both queued and the parent goes first, the child's Ref is
    // empty by its turn and is skipped.
    for (auto& ref : objects)
        if (SceneObject* o = ref.get()) destroyNow(*o);
    sweepSequences();
}

// ---------------------------------------------------------------- searches

const std::vector<SceneObject*>& World::objectsInOrder() const {
    // Rebuilt on first use after a change, so many changes in a row cost one walk. Scene roots
    // come before kept ones, so a search that stops at its first match prefers a scene object.
    if (!orderDirty_) return order_;
    order_.clear();
    const auto add = [this](SceneObject& o) { order_.push_back(&o); };
    for (auto& r : roots_) r->forEachInSubtree(add);
    for (auto& k : kept_) k->forEachInSubtree(add);
    orderDirty_ = false;
    return order_;
}

SceneObject* World::findByName(std::string_view name) const {
    for (SceneObject* o : objectsInOrder())
        if (o->name_ == name && o->activeInHierarchy()) return o;
    return nullptr;
}

SceneObject* World::findByTag(std::string_view tag) const {
    for (SceneObject* o : objectsInOrder())
        if (o->tag_ == tag && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<SceneObject*> World::findAllByTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (SceneObject* o : objectsInOrder())
        if (o->tag_ == tag && o->activeInHierarchy()) found.push_back(o);
    return found;
}

int World::countActive(std::string_view nameOrTag, bool byTag) const {
    int n = 0;
    for (SceneObject* o : objectsInOrder())
        if ((byTag ? o->tag_ : o->name_) == nameOrTag && o->activeInHierarchy()) ++n;
    return n;
}

// For "Menu/Panel/Label" the first segment is "Menu" and findChild gets "Panel/Label". The first
// segment may name any object, not just a root, and inactive objects match too, unlike in
// findByName. The first object with that name decides the result.
SceneObject* World::findPath(std::string_view path) const {
    std::string_view first = path.substr(0, path.find('/'));
    std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    for (SceneObject* o : objectsInOrder()) {
        if (o->name_ != first) continue;
        return rest.empty() ? o : o->findChild(rest);
    }
    return nullptr;
}

// ---------------------------------------------------------------- messages

bool World::deliver(SceneObject& object, std::string_view message, const MessageArg& arg) {
    return deliverBy(object, message, arg);
}

bool World::sendTo(SceneObject& to, std::string_view message, const MessageArg& arg, Receiver receiver) {
    const bool reached = deliver(to, message, arg);
    if (!reached && receiver == Receiver::Required) noReceiver(to, message);
    return reached;
}

void World::noReceiver(const SceneObject& to, std::string_view message) {
    Log::instance().error("no receiver for message \"" + std::string(message) + "\" on \"" + to.name() + "\"");
}

bool World::sendMessage(SceneObject& to, std::string_view message, MessageArg arg, Receiver receiver, MessageForm form) {
    return send(to, message, arg, receiver, form);
}

bool World::sendMessage(SceneObject& to, const MessageName& message, MessageArg arg, Receiver receiver, MessageForm form) {
    return send(to, message, arg, receiver, form);
}

namespace {
std::string_view nameOf(std::string_view message) { return message; }
std::string_view nameOf(const MessageName& message) { return message.name(); }
}  // namespace

template <class Name>
bool World::send(SceneObject& to, const Name& message, const MessageArg& arg, Receiver receiver, MessageForm form) {
    bool reached = false;
    // Objects are freed only at the end of the frame, so `to` outlives the delivery.
    switch (form) {
        case MessageForm::Send: reached = deliver(to, message, arg); break;
        // Goes on to the root even after an object has received the message.
        case MessageForm::Upwards:
            for (SceneObject* o = &to; o; o = o->parent())
                if (deliver(*o, message, arg)) reached = true;
            break;
        case MessageForm::Broadcast: {
            // The subtree is collected before the first delivery, because a handler may add, move
            // or detach children during the walk.
            std::vector<Ref<SceneObject>> reach;
            to.forEachInSubtree([&](SceneObject& o) { reach.emplace_back(&o); });
            for (auto& o : reach)
                if (o && deliver(*o, message, arg)) reached = true;
            break;
        }
    }
    if (!reached && receiver == Receiver::Required) noReceiver(to, nameOf(message));
    return reached;
}

// ---------------------------------------------------------------- scenes

void World::addBuildScene(std::shared_ptr<const SceneDefinition> scene) {
    BuildScene entry{scene->file(), scene->name(), scene->buildIndex(), nullptr, false};
    // Moved last: the line above still reads file, name and index through the pointer.
    entry.scene = std::move(scene);
    buildScenes_.push_back(std::move(entry));
}

// Only the file name is stored; the scene is read by loaded() when it is first looked up.
void World::addBuildScene(std::string file, std::string name, int buildIndex) {
    buildScenes_.push_back({std::move(file), std::move(name), buildIndex, nullptr, false});
}

void World::clearBuildScenes() { buildScenes_.clear(); }

const SceneDefinition* World::loaded(BuildScene& entry) const {
    // A scene is read at most once. A failed read sets broken, so later lookups return null
    // without reading the file or logging the error again.
    if (entry.scene || entry.broken) return entry.scene.get();
    try {
        entry.scene = SceneLoader::loadFile(entry.file);
    } catch (const LoadError& e) {
        Log::instance().error(e.what());
        entry.broken = true;
        return nullptr;
    }
    return entry.scene.get();
}

const SceneDefinition* World::buildScene(std::string_view name) const {
    for (BuildScene& s : buildScenes_)
        if (s.name == name) return loaded(s);
    return nullptr;
}

const SceneDefinition* World::buildScene(int index) const {
    for (BuildScene& s : buildScenes_)
        if (s.buildIndex == index) return loaded(s);
    return nullptr;
}

void World::startScene(const SceneDefinition& scene) {
    // Name and index are set before the build, so code that runs while objects are built already
    // sees the new scene.
    sceneName_ = scene.name();
    buildIndex_ = scene.buildIndex();
    SceneLoader::build(scene);
}

bool World::requestLoad(const SceneDefinition* scene, std::string_view what) {
    if (!scene) {
        Log::instance().error("scene \"" + std::string(what) + "\" is not in the build list");
        return false;
    }
    // Only notes the request; applySceneSwitch acts on it at the end of the frame, and the last
    // request wins. The pointer does not own the scene, so its buildScenes_ entry has to live
    // until then.
    pendingScene_ = scene;
    return true;
}

bool World::loadScene(std::string_view name) { return requestLoad(buildScene(name), name); }

bool World::loadScene(int index) { return requestLoad(buildScene(index), std::to_string(index)); }

std::shared_ptr<SceneLoad> World::loadSceneInBackground(std::string_view name) {
    const SceneDefinition* scene = buildScene(name);
    auto load = std::make_shared<SceneLoad>();
    load->scene = std::string(name);
    // The caller gets a non-null handle even for an unknown scene, but nothing is queued for it.
    if (!scene) {
        Log::instance().error("scene \"" + std::string(name) + "\" is not in the build list");
        return load;
    }
    backgroundLoads_.push_back({scene, load, frameCount_});
    return load;
}

std::shared_ptr<SceneLoad> World::loadSceneInBackground(int index) {
    const SceneDefinition* scene = buildScene(index);
    if (!scene) {
        Log::instance().error("scene \"" + std::to_string(index) + "\" is not in the build list");
        auto load = std::make_shared<SceneLoad>();
        load->scene = std::to_string(index);
        return load;
    }
    return loadSceneInBackground(scene->name());
}

// buildScene has already read the definition, so progress just counts frames: requested in frame
// 10 with loadFrames_ at 4, it stands at 0.5 in frame 12. The lower bound of 1 avoids a division
// by zero.
void World::updateBackgroundLoads() {
    for (auto& pending : backgroundLoads_) {
        auto frames = double(frameCount_ - pending.requestFrame);
        pending.background->progress = float(std::min(1.0, frames / double(std::max(loadFrames_, 1))));
    }
}

void World::applySceneSwitch() {
    const SceneDefinition* next = pendingScene_;
    for (auto it = backgroundLoads_.begin(); it != backgroundLoads_.end();) {
        if (frameCount_ - it->requestFrame >= std::uint64_t(std::max(loadFrames_, 1))) {
            // A direct loadScene request takes precedence over finished background loads; among
            // those, the earliest queued one wins.
            if (!next) next = it->scene;
            it->background->progress = 1.0f;
            it->background->done = true;
            it = backgroundLoads_.erase(it);
        } else {
            ++it;
        }
    }
    if (!next) return;
    // Cleared before the unload and build below, so that a load requested by code running in them
    // survives until the next frame.
    pendingScene_ = nullptr;
    // A switch finishes any background load still pending.
    for (auto& pending : backgroundLoads_) {
        pending.background->progress = 1.0f;
        pending.background->done = true;
    }
    backgroundLoads_.clear();
    unloadScene();
    startScene(*next);
}

void World::unloadScene() {
    // Subsystems hear of the unload while the scene's objects all still exist.
    for (auto* s : subsystems_) s->sceneUnloading();
    while (!roots_.empty()) destroyNow(*roots_.back());
    // Calls and timed destroys that belong to kept objects stay queued; only those whose target
    // was just freed are removed.
    std::erase_if(delayedCalls_, [](const DelayedCall& d) { return !d.owner; });
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
    sweepSequences();
}

void World::reset() {
    unloadScene();
    while (!kept_.empty()) destroyNow(*kept_.back());
    sequences_.clear();
    delayedCalls_.clear();
    delayedDestroys_.clear();
    pendingDestroys_.clear();
    pendingComponentDestroys_.clear();
    pendingScene_ = nullptr;
    backgroundLoads_.clear();
    sceneName_.clear();
    buildIndex_ = 0;
    time_ = realTime_ = physicsAccumulator_ = 0.0;
    deltaTime_ = unscaledDelta_ = 0.0f;
    timeScale_ = 1.0f;
    frameCount_ = 0;
    // Comes after every object is gone, so an onDestroy cannot write to the class-wide fields once
    // they are reset. Subsystems and the build list stay registered.
    Registry::instance().resetClassWideFields();
    App::reset();
    for (auto* s : subsystems_) s->reset();
    orderChanged();
}

// ---------------------------------------------------------------- clocks

double Clock::time() { return World::get().time(); }
// All clock calls read the one World, so the deadlines set by sequence waits and the times runDue
// compares them with come from the same counters.
double Clock::realTime() { return World::get().realTime(); }
float Clock::deltaTime() { return World::get().deltaTime(); }
float Clock::unscaledDeltaTime() { return World::get().unscaledDeltaTime(); }
float Clock::physicsStep() { return World::get().physicsStep(); }
float Clock::timeScale() { return World::get().timeScale(); }
void Clock::setTimeScale(float scale) { World::get().setTimeScale(scale); }
std::uint64_t Clock::frameCount() { return World::get().frameCount(); }
