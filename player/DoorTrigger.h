#pragma once
// A door switch. Each use (Action, or a shot through ApplyDamage) opens a
// closed door or closes an open one, then ignores further uses for waitTime
// seconds; uses meanwhile are dropped, not queued.
//
// Scene fields:
//   door         carries an animation player with the clips "Open" and "Close"
//   opened       the door is open
//   waitTime     seconds after a use during which the switch ignores uses
//   IRuzspiests  a movement is in progress
#include "platform/core/Component.h"

class DoorTrigger : public Component {
public:
    Ref<SceneObject> door;
    bool opened = false;
    float waitTime = 0.0f;
    bool IRuzspiests = false;

    static void describe(ClassBuilder<DoorTrigger>& c);

    Sequence Action();
    void ApplyDamage();
    void Open();
    void Close();

private:
    void playDoorClip(const char* clip);
};
