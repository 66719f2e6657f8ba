#pragma once
// On the firearms' recoil object: turns it back to rest after each kick, so
// that rapid fire piles the kick up and a pause lets it settle.
//
// Scene fields:
//   returnSpeed  fraction of the way back to rest per second
#include "platform/core/Component.h"

class StabilizeKickback : public Component {
public:
    float returnSpeed = 2.0f;

    static void describe(ClassBuilder<StabilizeKickback>& c);

    void onFrameTick() override;
};
