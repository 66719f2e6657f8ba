/*
 * Plays a door's clips and tracks its state in opened. Open and Close, also reachable as messages,
 * only play a clip; toggle alone flips opened here.
 */
#include "player/DoorTrigger.h"

#include "platform/components/AnimationPlayer.h"
#include "platform/core/Describe.h"

namespace {
constexpr const char* kOpenClip = "Open";
constexpr const char* kCloseClip = "Close";
}  // namespace

void DoorTrigger::describe(ClassBuilder<DoorTrigger>& c) {
    c.field("door", &DoorTrigger::door)
        .field("opened", &DoorTrigger::opened)
        .inherit<ToggleSwitch>()
        .op<&DoorTrigger::Open>("Open")
        .op<&DoorTrigger::Close>("Close");
}
REGISTER_COMPONENT(DoorTrigger);

void DoorTrigger::toggle() {
    if (opened)
        Close();
    else
        Open();
    // Flips even when no door or animation player was found, since playDoorClip skips those
    // silently.
    opened = !opened;
}

void DoorTrigger::Open() { playDoorClip(kOpenClip); }

void DoorTrigger::Close() { playDoorClip(kCloseClip); }

void DoorTrigger::playDoorClip(const char* clip) {
    if (AnimationPlayer* animation = door ? door->get<AnimationPlayer>() : nullptr) animation->crossFade(clip);
}
