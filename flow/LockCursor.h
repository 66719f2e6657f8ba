#pragma once
// Desktop only: holds the game at a time scale of 0 until the player locks
// the mouse cursor with the "Lock Cursor" button; escape unlocks it and stops
// the game again.
//
// Scene fields:
//   wasLocked  the cursor was locked at the last frame tick
#include "platform/core/Component.h"

class LockCursor : public Component {
public:
    bool wasLocked = false;

    static void describe(ClassBuilder<LockCursor>& c);

    void onFirstTick() override;
    void onFrameTick() override;
    void onGui() override;
};
