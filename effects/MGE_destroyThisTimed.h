#pragma once
// Removes its object `destroyTime` seconds after its first tick.
#include "platform/core/Component.h"

class MGE_destroyThisTimed : public Component {
public:
    float destroyTime = 5.0f;

    static void describe(ClassBuilder<MGE_destroyThisTimed>& c);

    void onFirstTick() override;
};
