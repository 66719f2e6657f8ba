#pragma once
// What door and lift switches share: each use (Action, or a shot through
// ApplyDamage) toggles what the switch drives, then the switch ignores uses
// for waitTime seconds; uses meanwhile are dropped, not queued. Not a
// component of its own: DoorTrigger and LiftTriggerScript inherit its table.
//
// Scene fields:
//   waitTime     seconds after a use during which the switch ignores uses
//   IRuzspiests  a movement is in progress
#include "platform/core/Component.h"

class ToggleSwitch : public Component {
public:
    float waitTime = 0.0f;
    bool IRuzspiests = false;

    static void describe(ClassBuilder<ToggleSwitch>& c);

    Sequence Action();
    void ApplyDamage();

protected:
    // One use: the switch moves what it drives the other way.
    virtual void toggle() = 0;
};
