#pragma once
// The world: the scene's objects, the frame loop, named messages, timed
// sequences, delayed calls, destroys and scene switches.
//
// One frame, in this order: clocks; sample input; first ticks; as many
// physics ticks as the accumulated game time allows (components' physics
// tick, the physics step, contact and trigger reports); first ticks of
// components created during those; frame ticks; due sequences, delayed calls
// and delayed destroys; late ticks; GUI pass; deferred destroys and a
// requested scene switch; render.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Messages.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"

class Template;
class SceneDefinition;

// Engine parts below the game (physics, input, audio, GUI, services) hook into the frame here.
class EngineSubsystem {
public:
    virtual ~EngineSubsystem() = default;
    virtual void frameStart() {}
    virtual void sampleInput() {}
    virtual void physicsStep(float /*step*/) {}
    virtual void physicsReports() {}
    virtual void frameEnd() {}
    virtual void render() {}
    virtual void objectDestroying(SceneObject&) {}
    virtual void sceneUnloading() {}
    virtual void reset() {}
};

// Where one frame's time went, in seconds, while profiling is on (thicket-sim --bench).
struct FrameProfile {
    double frame = 0.0;
    double components = 0.0;  // every component phase: first, physics, frame, late ticks and due calls
    double physics = 0.0;     // the physics steps and their reports
    double gui = 0.0;
    // Each subsystem's frame start and end (the navigation bake and path budget, audio...).
    std::vector<std::pair<const EngineSubsystem*, double>> subsystems;
};

// A background scene load that a loading screen can show.
struct SceneLoad {
    std::string scene;
    float progress = 0.0f;  // 0..1
    bool done = false;
};

class World {
public:
    static World& get();

    // Configuration by the front end.
    void setFrameTime(double seconds) { frameTime_ = seconds; }
    double frameTime() const { return frameTime_; }
    void setPhysicsStep(float seconds) { physicsStep_ = seconds; }
    void setBackgroundLoadFrames(int frames) { loadFrames_ = frames; }
    void addSubsystem(EngineSubsystem* subsystem);
    void removeSubsystem(EngineSubsystem* subsystem);
    // The GUI decides how many passes a frame runs; each pass calls `pass` once.
    using GuiDriver = std::function<void(const std::function<void()>& pass)>;
    void setGuiDriver(GuiDriver driver) { guiDriver_ = std::move(driver); }
    // One GUI pass a frame, as when no GUI frame is installed.
    void setDefaultGuiDriver();

    // One frame; realDelta defaults to the configured frame time.
    void runFrame();
    void runFrame(double realDelta);

    // Objects.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
    SceneObject* instantiate(const Template& source, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    SceneObject* instantiate(const Template& source, SceneObject* parent = nullptr);
    void destroy(SceneObject* object, float delaySeconds = 0.0f);
    void destroy(Component* component);
    void keepAcrossLoads(SceneObject* object);
    // Adopts a root object built by the loader.
    SceneObject* adopt(std::unique_ptr<SceneObject> object, SceneObject* parent);
    void attach(std::unique_ptr<SceneObject> object, SceneObject* parent);
    std::unique_ptr<SceneObject> detach(SceneObject& object);

    // Searches see only objects active in the hierarchy.
    SceneObject* findByName(std::string_view name) const;
    SceneObject* findByTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllByTag(std::string_view tag) const;
    int countActive(std::string_view nameOrTag, bool byTag) const;
    // Path search: first segment anywhere (depth first, pre-order), then direct children. Sees inactive objects.
    SceneObject* findPath(std::string_view path) const;
    // Objects in path-search order: the scene depth first, then the kept objects.
    const std::vector<SceneObject*>& objectsInOrder() const;
    // Grows whenever a search for components could find others: objects added,
    // removed, moved in the order or (de)activated; components added,
    // destroyed, enabled or disabled.
    std::uint64_t componentsVersion() const;
    template <class T>
    std::vector<T*> findAllComponents() const {
        std::vector<T*> found;
        // Straight over each object's components: no list of its own per object (the renderer asks every frame).
        for (SceneObject* o : objectsInOrder())
            if (o->activeInHierarchy())
                for (auto& c : o->components_)
                    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_ && t->enabled()) found.push_back(t);
        return found;
    }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // The components the GUI pass calls, in frame order: active, enabled, past
    // their first tick, of a class with a GUI.
    std::vector<Component*> guiComponents();

    void setProfiling(bool on) { profiling_ = on; }
    bool profiling() const { return profiling_; }
    const FrameProfile& lastFrameProfile() const { return profile_; }

    // Named messages. Returns whether any handler was reached.
    bool sendMessage(SceneObject& to, std::string_view message, MessageArg arg = {},
                     Receiver receiver = Receiver::Optional, MessageForm form = MessageForm::Send);
    bool sendMessage(SceneObject& to, const MessageName& message, MessageArg arg = {},
                     Receiver receiver = Receiver::Optional, MessageForm form = MessageForm::Send);
    // The plain send to one object, which needs nothing of the world but the
    // object: by a resolved name it runs inline at the call site.
    static bool sendTo(SceneObject& to, const MessageName& message, const MessageArg& arg, Receiver receiver);
    static bool sendTo(SceneObject& to, std::string_view message, const MessageArg& arg, Receiver receiver);

    // Sequences and delayed calls (normally reached through Component).
    void startSequence(Component& owner, Sequence sequence);
    void stopSequences(const Component& owner);
    void invoke(Component& owner, std::string operation, float delaySeconds);
    void cancelInvoke(const Component& owner, std::string_view operation);

    // Scenes.
    void addBuildScene(std::shared_ptr<const SceneDefinition> scene);
    // A scene known by its name and index, read from its file when first asked
    // for; a file that turns out broken is logged and the scene is not there.
    void addBuildScene(std::string file, std::string name, int buildIndex);
    void clearBuildScenes();
    const SceneDefinition* buildScene(std::string_view name) const;
    const SceneDefinition* buildScene(int buildIndex) const;
    // Builds a scene now (used at start); normal loads apply at the end of the frame.
    void startScene(const SceneDefinition& scene);
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    std::shared_ptr<SceneLoad> loadSceneInBackground(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneInBackground(int buildIndex);
    const std::string& sceneName() const { return sceneName_; }
    int buildIndex() const { return buildIndex_; }
    bool sceneSwitchPending() const { return pendingScene_ != nullptr; }
    void restartScene() { loadScene(sceneName_); }

    // Ends all program state: objects, kept objects, class-wide fields, clocks, sequences.
    void reset();

    // Clocks (read through Clock).
    double time() const { return time_; }
    double realTime() const { return realTime_; }
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    float physicsStep() const { return physicsStep_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFrame() const { return inFrame_; }

    void structureChanged() { orderChanged(); }

private:
    World();
    ~World();
    struct DelayedCall {
        Ref<Component> owner;
        std::string operation;
        double due;
    };
    struct DelayedDestroy {
        Ref<SceneObject> object;
        double due;
    };
    struct PendingLoad {
        const SceneDefinition* scene = nullptr;
        std::shared_ptr<SceneLoad> background;
        std::uint64_t requestFrame = 0;
    };

    // The ticks a frame runs over its components, in frame order.
    enum TickPhase { PhysicsTick, FrameTick, LateTick, GuiTick, TickPhases };
    // A phase's components as the frame last found them, kept until anything
    // that decides who ticks changes (objects, parents, active and enabled
    // flags, components, first ticks).
    struct TickList {
        std::vector<Component*> components;
        std::uint64_t builtAt = ~std::uint64_t(0);
        bool walking = false;
    };

    void advanceClocks(double realDelta);
    void runFirstTicks();
    void runPhysicsTicks();
    void runPhase(TickPhase phase);
    const std::vector<Component*>& tickList(TickPhase phase);
    std::uint64_t tickListsVersion() const;
    void orderChanged();
    void runGuiPhase();
    void runFrameProfiled(double realDelta);
    void runDue();
    void resume(SequenceRun& run);
    void sweepSequences();
    void applyDestroys();
    void updateBackgroundLoads();
    void applySceneSwitch();
    void unloadScene();
    void destroyNow(SceneObject& object);
    void cancelSequencesUnder(const SceneObject& object);
    std::vector<Component*> tickingComponents(TickPhase phase) const;
    bool requestLoad(const SceneDefinition* scene, std::string_view what);
    static bool deliver(SceneObject& object, const MessageName& message, const MessageArg& arg);
    static bool deliver(SceneObject& object, std::string_view message, const MessageArg& arg);
    template <class Key>
    static bool deliverBy(SceneObject& object, const Key& message, const MessageArg& arg);
    // Logs a required message that reached no one.
    [[gnu::cold]] static void noReceiver(const SceneObject& to, std::string_view message);
    template <class Name>
    bool send(SceneObject& to, const Name& message, const MessageArg& arg, Receiver receiver, MessageForm form);

    friend class SceneObject;
    friend class Component;

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::unique_ptr<SceneObject>> kept_;
    mutable std::vector<SceneObject*> order_;
    mutable bool orderDirty_ = true;
    std::uint64_t orderVersion_ = 0;
    std::uint64_t firstTicksVersion_ = 0;
    // The tick-list version at which a first-tick search last found no one to tick.
    std::uint64_t noFirstTicksAt_ = ~std::uint64_t(0);
    TickList tickLists_[TickPhases];

    std::vector<std::unique_ptr<SequenceRun>> sequences_;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Ref<SceneObject>> pendingDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;

    struct BuildScene {
        std::string file, name;
        int buildIndex = 0;
        std::shared_ptr<const SceneDefinition> scene;  // null until first asked for
        bool broken = false;                            // its file was refused (and logged) once
    };
    const SceneDefinition* loaded(BuildScene& entry) const;
    mutable std::vector<BuildScene> buildScenes_;
    const SceneDefinition* pendingScene_ = nullptr;
    std::vector<PendingLoad> backgroundLoads_;
    std::string sceneName_;
    int buildIndex_ = 0;

    std::vector<EngineSubsystem*> subsystems_;
    GuiDriver guiDriver_;
    bool profiling_ = false;
    FrameProfile profile_;

    double frameTime_ = 1.0 / 60.0;
    float physicsStep_ = 0.02f;
    int loadFrames_ = 10;
    double time_ = 0.0;
    double realTime_ = 0.0;
    double physicsAccumulator_ = 0.0;
    float deltaTime_ = 0.0f;
    float unscaledDelta_ = 0.0f;
    float timeScale_ = 1.0f;
    std::uint64_t frameCount_ = 0;
    bool inFrame_ = false;
};

// By name or by text: the operation is looked up per component, and a run of
// components of one class is delivered by one call.
template <class Key>
inline bool World::deliverBy(SceneObject& object, const Key& message, const MessageArg& arg) {
    if (!object.activeInHierarchy()) return false;
    // Handlers may add components; visit the ones present now. None is
    // removed before the frame's end.
    const auto& list = object.components_;
    const std::size_t count = list.size();
    bool any = false;
    for (std::size_t i = 0; i < count;) {
        const Operation* op = list[i]->class_->operation(message);  // a name by number, resolved once per class
        if (op && op->deliverRun) {
            any = true;
            i = op->deliverRun(op->target, list, i, count, arg);
        } else {
            if (op && op->receive) {
                any = true;
                op->receive(*list[i], arg);
            }
            ++i;
        }
    }
    return any;
}

inline bool World::deliver(SceneObject& object, const MessageName& message, const MessageArg& arg) {
    return deliverBy(object, message, arg);
}

inline bool World::sendTo(SceneObject& to, const MessageName& message, const MessageArg& arg, Receiver receiver) {
    const bool reached = deliver(to, message, arg);
    if (!reached && receiver == Receiver::Required) noReceiver(to, message.name());
    return reached;
}

// Named messages, as game code sends them.
inline bool sendMessage(SceneObject& to, std::string_view message, MessageArg arg = {},
                        Receiver receiver = Receiver::Optional) {
    return World::sendTo(to, message, arg, receiver);
}
inline bool sendUpwards(SceneObject& to, std::string_view message, MessageArg arg = {},
                        Receiver receiver = Receiver::Optional) {
    return World::get().sendMessage(to, message, arg, receiver, MessageForm::Upwards);
}
inline bool broadcastMessage(SceneObject& to, std::string_view message, MessageArg arg = {},
                             Receiver receiver = Receiver::Optional) {
    return World::get().sendMessage(to, message, arg, receiver, MessageForm::Broadcast);
}
// The same by a name resolved once (see MessageName).
inline bool sendMessage(SceneObject& to, const MessageName& message, MessageArg arg = {},
                        Receiver receiver = Receiver::Optional) {
    return World::sendTo(to, message, arg, receiver);
}
inline bool sendUpwards(SceneObject& to, const MessageName& message, MessageArg arg = {},
                        Receiver receiver = Receiver::Optional) {
    return World::get().sendMessage(to, message, arg, receiver, MessageForm::Upwards);
}
inline bool broadcastMessage(SceneObject& to, const MessageName& message, MessageArg arg = {},
                             Receiver receiver = Receiver::Optional) {
    return World::get().sendMessage(to, message, arg, receiver, MessageForm::Broadcast);
}
