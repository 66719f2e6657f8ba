#pragma once
// Text shown in the world at its object's place (a floating label).
#include <string>

#include "platform/core/Component.h"

class WorldText : public Component {
public:
    std::string text;

    static void describe(ClassBuilder<WorldText>& c);
};
