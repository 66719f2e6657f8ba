/*
 * Holds the program's one current canvas and computes canvases from window sizes.
 */
#include "platform/gui/GuiCanvas.h"

#include <algorithm>
#include <cmath>

namespace {
GuiCanvas& inForce() {
    static GuiCanvas canvas;
    return canvas;
}
}  // namespace

GuiCanvas GuiCanvas::fit(Vec2 window) {
    GuiCanvas c;
    // A window without area keeps scale 1, as a zero scale would be divided by below.
    if (window.x <= 0.0f || window.y <= 0.0f) return c;
    // A 2560 x 1080 window gives scale min(1.33, 1) = 1 and offset (320, 0).
    c.scale = std::min(window.x / kReferenceWidth, window.y / kReferenceHeight);
    c.screen = {std::round(window.x / c.scale), std::round(window.y / c.scale)};
    c.referenceOffset = {std::floor((c.screen.x - kReferenceWidth) * 0.5f), std::floor((c.screen.y - kReferenceHeight) * 0.5f)};
    return c;
}

const GuiCanvas& GuiCanvas::current() { return inForce(); }
void GuiCanvas::setCurrent(const GuiCanvas& canvas) { inForce() = canvas; }
