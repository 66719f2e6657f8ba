#pragma once
// A text widget of a menu or the heads-up display; game code writes `text`.
#include <string>

#include "platform/core/Component.h"

class TextLabel : public Component {
public:
    std::string text;

    static void describe(ClassBuilder<TextLabel>& c);
};
