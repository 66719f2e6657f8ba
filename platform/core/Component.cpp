/*
 * Holds the part of a component that is the same for every class: its enabled state, its
 * first-tick bookkeeping and the forwarding of timed work and destruction to the World. Two
 * counters shared by all components let other code notice pending first ticks and enabled changes
 * without visiting each component.
 */
#include "platform/core/Component.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace {
std::size_t awaitingFirstTick_ = 0;
std::uint64_t enabledVersion_ = 0;
}  // namespace

Component::Component() { ++awaitingFirstTick_; }

Component::~Component() {
    // A component destroyed before its first tick must leave the count, or it would never return
    // to zero.
    if (!firstTickDone_) --awaitingFirstTick_;
}

std::size_t Component::awaitingFirstTick() { return awaitingFirstTick_; }

std::uint64_t Component::enabledVersion() { return enabledVersion_; }

void Component::markFirstTickDone() {
    if (firstTickDone_) return;
    firstTickDone_ = true;
    --awaitingFirstTick_;
}

const std::string& Component::className() const { return class_->name; }

void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Counted before the early return, so changes on inactive objects register too.
    ++enabledVersion_;
    if (!object_ || !created_ || !object_->activeInHierarchy()) return;
    if (on && !enableNotified_) {
        // Set before the handler runs, so an onEnable that calls setEnabled(false) gets its
        // matching onDisable.
        enableNotified_ = true;
        onEnable();
    } else if (!on && enableNotified_) {
        enableNotified_ = false;
        onDisable();
    }
}

bool Component::activeAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::startSequence(Sequence sequence) { World::get().startSequence(*this, std::move(sequence)); }

Sequence Component::sequenceNamed(std::string_view operation) {
    const Operation* op = class_->operation(operation);
    // An unknown name, or an operation that cannot make a sequence without arguments, gives an
    // empty Sequence.
    if (!op || !op->makeSequence) return {};
    return op->makeSequence(*this);
}

bool Component::startSequence(std::string_view operation) {
    Sequence s = sequenceNamed(operation);
    if (!s.valid()) return false;
    startSequence(std::move(s));
    return true;
}

void Component::stopSequences() { World::get().stopSequences(*this); }

void Component::invoke(std::string_view operation, float delaySeconds) {
    // The name is copied because the caller's view may not last through the delay.
    World::get().invoke(*this, std::string(operation), delaySeconds);
}

void Component::cancelInvoke(std::string_view operation) { World::get().cancelInvoke(*this, operation); }

void Component::destroySelf() { World::get().destroy(this); }
