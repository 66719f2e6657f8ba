#pragma once
// A bar widget with a whole-number current value (the health bar). The value
// is stored as given, without clamping to maxValue.
#include "platform/core/Component.h"

class BarWidget : public Component {
public:
    int value = 0;
    int maxValue = 100;

    static void describe(ClassBuilder<BarWidget>& c);
};
