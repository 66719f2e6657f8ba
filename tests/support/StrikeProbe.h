#pragma once
// Test component: stands in for a handler of "PlayerDamage", which the game
// leaves unhandled, so that scenarios can see each strike's amount and time.
#include "platform/core/Component.h"

class StrikeProbe : public Component {
public:
    static void describe(ClassBuilder<StrikeProbe>& c);

    int strikes = 0;
    float lastDamage = 0.0f;
    float totalDamage = 0.0f;
    float lastTime = -1.0f;

    void PlayerDamage(float amount);
};
