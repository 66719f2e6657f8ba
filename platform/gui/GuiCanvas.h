#pragma once
// One GUI scale for the windowed face. Screens laid out in fixed pixels use a
// 1920 x 1080 reference canvas; the window shows it scaled uniformly to fit
// and centred. The GUI's screen is the window divided by that scale, so it
// always holds the whole reference canvas, and screens laid out from the
// screen's width and height fill the window. The headless face keeps the
// identity: the GUI's screen is the scenario's, and nothing moves.
#include "platform/core/Math.h"

struct GuiCanvas {
    static constexpr float kReferenceWidth = 1920.0f;
    static constexpr float kReferenceHeight = 1080.0f;

    float scale = 1.0f;    // window pixels per GUI pixel
    Vec2 screen{kReferenceWidth, kReferenceHeight};  // the GUI's screen, in GUI pixels
    Vec2 referenceOffset;  // where the reference canvas's top-left sits on that screen

    // The canvas that fits a window of this size in pixels.
    static GuiCanvas fit(Vec2 window);

    Vec2 toGui(Vec2 windowPoint) const { return {windowPoint.x / scale, windowPoint.y / scale}; }
    Vec2 toWindow(Vec2 guiPoint) const { return {guiPoint.x * scale, guiPoint.y * scale}; }
    Rect toWindow(Rect r) const { return {r.x * scale, r.y * scale, r.width * scale, r.height * scale}; }

    // The canvas in force; the windowed face sets it every frame.
    static const GuiCanvas& current();
    static void setCurrent(const GuiCanvas& canvas);
};
