#pragma once
// One thing the windowed face draws on the GUI layer, in GUI pixels: a call
// of the immediate-mode GUI's repaint pass, or an engine widget placed by its
// object. Plain data, so that what is drawn can be checked without a window.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/gui/GuiStyle.h"

enum class PaintKind { Label, Box, Button, Texture, Window, Bar };

struct PaintedCall {
    PaintKind kind = PaintKind::Label;
    Rect rect;            // relative to `offset`
    Vec2 offset;          // the enclosing window's top-left on screen
    Mat4 matrix = Mat4::identity();
    std::string text;
    GuiStyle style;
    Color color = Color::white();  // the GUI colour: tints text and images
    unsigned image = 0;            // GL texture; 0: none
    unsigned background = 0;       // the style's background, GL texture; 0: the built-in look
    float fill = 0.0f;             // bars: 0..1
    bool frontScreen = false;      // drawn by the front end's own screens
    bool onButton = false;         // a sign on a menu button ("Locked"): drawn over the pass's button
};

using PaintList = std::vector<PaintedCall>;
