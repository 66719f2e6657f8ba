#pragma once
// Click to continue: a press of the left mouse button asks the loading
// screen on this same object to load its level.
#include "platform/core/Component.h"

class LoadLevelOnClick : public Component {
public:
    static void describe(ClassBuilder<LoadLevelOnClick>& c);

    void onFrameTick() override;
};
