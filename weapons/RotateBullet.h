#pragma once
// Gives its object a random turn about its own up axis at its first tick.
#include "platform/core/Component.h"

class RotateBullet : public Component {
public:
    static void describe(ClassBuilder<RotateBullet>& c);

    void onFirstTick() override;
};
