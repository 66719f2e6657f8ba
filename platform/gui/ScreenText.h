#pragma once
// Text drawn at a fixed place on the screen, outside the immediate-mode GUI.
#include <string>

#include "platform/core/Component.h"

class ScreenText : public Component {
public:
    std::string text;

    static void describe(ClassBuilder<ScreenText>& c);
};
