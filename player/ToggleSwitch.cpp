#include "player/ToggleSwitch.h"

#include "flow/GameNames.h"
#include "platform/core/Describe.h"

void ToggleSwitch::describe(ClassBuilder<ToggleSwitch>& c) {
    c.field("waitTime", &ToggleSwitch::waitTime)
        .field("IRuzspiests", &ToggleSwitch::IRuzspiests)
        .op(Message::Action, &ToggleSwitch::Action)
        .op(Message::ApplyDamage, &ToggleSwitch::ApplyDamage);
}

Sequence ToggleSwitch::Action() {
    if (IRuzspiests) co_return;  // still moving: this use is dropped
    toggle();
    IRuzspiests = true;
    co_await wait(waitTime);
    IRuzspiests = false;
}

void ToggleSwitch::ApplyDamage() { startSequence(Action()); }
