#pragma once
// The engine widgets that do not draw through the immediate-mode GUI, as the
// windowed face shows them. Those without a rect of their own are placed by
// their object's position read as a point of the screen in fractions, origin
// bottom-left (x 0.5, y 0.9: centred near the top):
//   TextLabel    its text centred on the point
//   ScreenText   its text from the point, left-aligned
//   ScreenTexture its image at pixelInset, in pixels from the point, y up
//   BarWidget    a bar filled value / maxValue, centred on the point
//   Slider       a bar filled by its value between the limits, centred on the point
//   WorldText    its text centred where the main camera sees its object
// A text widget on a child of a menu button is drawn in the lower part of the
// button instead (the "Locked" sign of a level button).
#include "platform/core/Math.h"
#include "platform/windowed/GuiPainting.h"

class WidgetPainter {
public:
    static PaintList collect(Vec2 screen);

    static constexpr float kLabelFontSize = 20.0f;
    static constexpr float kTextFontSize = 16.0f;
    static constexpr Vec2 kLabelSize{640.0f, 36.0f};
    static constexpr Vec2 kBarSize{240.0f, 22.0f};
};
