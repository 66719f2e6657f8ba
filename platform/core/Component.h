#pragma once
// A component: one behaviour attached to a scene object. The engine calls the
// lifecycle functions below at fixed points of the frame; see World.h for the
// frame order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/ClassBuilderFwd.h"
#include "platform/core/Lifetime.h"
#include "platform/core/Math.h"
#include "platform/core/Messages.h"
#include "platform/core/Sequence.h"

class SceneObject;
class ClassInfo;
class Collider;
struct Contact;

class Component : public Lived {
public:
    Component();
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    const ClassInfo& classInfo() const { return *class_; }
    const std::string& className() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object active in the hierarchy, not being destroyed.
    bool activeAndEnabled() const;

    // Lifecycle. Creation runs when the object is built or first activated;
    // the first tick runs once, in the next frame, before any other tick.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onFirstTick() {}
    virtual void onFrameTick() {}
    virtual void onLateTick() {}
    virtual void onPhysicsTick() {}
    virtual void onGui() {}
    virtual void onDestroy() {}
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactStay(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    // Timed sequences owned by this component. Starting one on an inactive
    // object does nothing.
    void startSequence(Sequence sequence);
    bool startSequence(std::string_view operation);
    Sequence sequenceNamed(std::string_view operation);
    void stopSequences();

    // Delayed call of one of this component's operations by name.
    void invoke(std::string_view operation, float delaySeconds);
    void cancelInvoke(std::string_view operation = {});

    // Removes this component at the end of the frame.
    void destroySelf();

    bool hadFirstTick() const { return firstTickDone_; }

    // Components alive that have not had their first tick: the frame skips
    // looking for them when there are none.
    static std::size_t awaitingFirstTick();
    // Counts every change of any component's enabled flag.
    static std::uint64_t enabledVersion();

protected:
    static WaitAwaiter wait(double seconds) { return {SequenceRun::Wake::GameTime, seconds}; }
    static WaitAwaiter waitRealtime(double seconds) { return {SequenceRun::Wake::RealTime, seconds}; }
    static WaitAwaiter nextFrame() { return {SequenceRun::Wake::Frame, 0.0}; }

private:
    friend class SceneObject;
    friend class World;
    friend class SceneLoader;
    friend class SceneBuilder;
    friend class ClassInfo;
    void markFirstTickDone();
    SceneObject* object_ = nullptr;
    const ClassInfo* class_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool firstTickDone_ = false;
    bool destroyPending_ = false;
    bool enableNotified_ = false;
};
