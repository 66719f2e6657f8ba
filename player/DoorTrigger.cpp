#include "player/DoorTrigger.h"

#include "flow/GameNames.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/core/Describe.h"

namespace {
constexpr const char* kOpenClip = "Open";
constexpr const char* kCloseClip = "Close";
}  // namespace

void DoorTrigger::describe(ClassBuilder<DoorTrigger>& c) {
    c.field("door", &DoorTrigger::door)
        .field("opened", &DoorTrigger::opened)
        .field("waitTime", &DoorTrigger::waitTime)
        .field("IRuzspiests", &DoorTrigger::IRuzspiests)
        .op(Message::Action, &DoorTrigger::Action)
        .op(Message::ApplyDamage, &DoorTrigger::ApplyDamage)
        .op("Open", &DoorTrigger::Open)
        .op("Close", &DoorTrigger::Close);
}
REGISTER_COMPONENT(DoorTrigger);

Sequence DoorTrigger::Action() {
    if (IRuzspiests) co_return;  // still moving: this use is dropped
    if (opened)
        Close();
    else
        Open();
    opened = !opened;
    IRuzspiests = true;
    co_await wait(waitTime);
    IRuzspiests = false;
}

void DoorTrigger::ApplyDamage() { startSequence(Action()); }

void DoorTrigger::Open() { playDoorClip(kOpenClip); }

void DoorTrigger::Close() { playDoorClip(kCloseClip); }

void DoorTrigger::playDoorClip(const char* clip) {
    if (AnimationPlayer* animation = door ? door->get<AnimationPlayer>() : nullptr) animation->crossFade(clip);
}
