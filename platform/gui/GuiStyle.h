#pragma once
// How one GUI call draws its text and background. Plain data with copy
// semantics: game code copies a skin's style and tweaks the copy (a larger
// font for one label) without touching the shared skin.
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"

// Where the text sits inside the call's rect.
enum class TextAlignment {
    upperLeft, upperCenter, upperRight,
    middleLeft, middleCenter, middleRight,
    lowerLeft, lowerCenter, lowerRight
};

struct GuiStyle {
    std::string name;
    int fontSize = 0;  // pixels; 0 keeps the font's own size
    Color textColor = Color::white();
    TextAlignment alignment = TextAlignment::upperLeft;
    TextureRef background;  // none: no background
    FontRef font;           // none: the GUI's own font
    int fontStyle = 0;      // 0 normal, 1 bold, 2 italic, 3 bold and italic
};
