#pragma once
// Couples the springs of two wheels on one axle: the more compressed one is
// pushed down harder and the other lifted, so the body rolls less in turns.
//
// Scene fields:
//   wheel1, wheel2   the pair
//   coefficient      newtons per unit of compression difference
#include "platform/core/Component.h"

class Wheel;

class AntiRollBar : public Component {
public:
    Ref<Wheel> wheel1;
    Ref<Wheel> wheel2;
    float coefficient = 10000.0f;

    static void describe(ClassBuilder<AntiRollBar>& c);

    void onPhysicsTick() override;
};
