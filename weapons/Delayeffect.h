#pragma once
// On a weapon holder: the held weapon lags a little behind the mouse (sway)
// and glides back to rest when the mouse stops. Depth never changes.
//
// Scene fields:
//   amount     offset per unit of mouse movement
//   maxAmount  largest offset on each axis
//   smooth     rate of following the target, per second
//   def        rest position; taken from the local position at the first tick
#include "platform/core/Component.h"

class Delayeffect : public Component {
public:
    float amount = 0.02f;
    float maxAmount = 0.03f;
    float smooth = 3.0f;
    Vec3 def{};

    static void describe(ClassBuilder<Delayeffect>& c);

    void onFirstTick() override;
    void onFrameTick() override;
};
