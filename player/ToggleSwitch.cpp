/*
 * Runs each use as a sequence guarded by IRuzspiests, which Action sets after toggle() and clears
 * once the wait ends.
 */
#include "player/ToggleSwitch.h"

#include "flow/GameNames.h"
#include "platform/core/Describe.h"

void ToggleSwitch::describe(ClassBuilder<ToggleSwitch>& c) {
    c.field("waitTime", &ToggleSwitch::waitTime)
        .field("IRuzspiests", &ToggleSwitch::IRuzspiests)
        .op<&ToggleSwitch::Action>(Message::Action)
        .op<&ToggleSwitch::ApplyDamage>(Message::ApplyDamage);
}

Sequence ToggleSwitch::Action() {
    if (IRuzspiests) co_return;  // still moving: this use is dropped
    toggle();
    IRuzspiests = true;
    co_await wait(waitTime);
    IRuzspiests = false;
}

// Starts the same sequence, so a shot during the wait is dropped too.
void ToggleSwitch::ApplyDamage() { startSequence(Action()); }
