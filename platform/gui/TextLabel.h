#pragma once
// A text widget of a menu or the heads-up display; game code writes `text`.
#include <string>

#include "platform/core/Component.h"

class TextLabel : public Component {
public:
    std::string text;
    int fontSize = 0;  // GUI pixels; 0: the windowed face's label size

    static void describe(ClassBuilder<TextLabel>& c);
};
