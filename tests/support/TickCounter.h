#pragma once
// Test component: counts its frame ticks and the messages it answers.
#include "platform/core/Component.h"

class TickCounter final : public Component {
public:
    static void describe(ClassBuilder<TickCounter>& c);
    int ticks = 0;
    int hits = 0;
    void onFrameTick() override { ++ticks; }
    virtual void Hit(float amount) { hits += amount > 0.0f ? 1 : 0; }
};
