// The GUI scale: the 1920 x 1080 reference canvas fitted uniformly to the
// window and centred, and the GUI screen that always holds it.
#include <gtest/gtest.h>

#include "platform/gui/GuiCanvas.h"

namespace {

TEST(GuiCanvas, FitsTheReferenceCanvasUniformlyAndCentresIt) {
    const struct {
        Vec2 window;
        float scale;
        Vec2 screen, offset;
    } cases[] = {
        {{1920, 1080}, 1.0f, {1920, 1080}, {0, 0}},
        {{1280, 720}, 2.0f / 3.0f, {1920, 1080}, {0, 0}},
        {{2560, 1440}, 4.0f / 3.0f, {1920, 1080}, {0, 0}},
        {{800, 600}, 800.0f / 1920.0f, {1920, 1440}, {0, 180}},    // taller: bands above and below
        {{2560, 1080}, 1.0f, {2560, 1080}, {320, 0}},              // wider: bands left and right
        {{3840, 2160}, 2.0f, {1920, 1080}, {0, 0}},
    };
    for (const auto& c : cases) {
        const GuiCanvas canvas = GuiCanvas::fit(c.window);
        EXPECT_FLOAT_EQ(canvas.scale, c.scale) << c.window.x;
        EXPECT_FLOAT_EQ(canvas.screen.x, c.screen.x) << c.window.x;
        EXPECT_FLOAT_EQ(canvas.screen.y, c.screen.y) << c.window.x;
        EXPECT_FLOAT_EQ(canvas.referenceOffset.x, c.offset.x) << c.window.x;
        EXPECT_FLOAT_EQ(canvas.referenceOffset.y, c.offset.y) << c.window.x;
        // A click at a drawn point maps back to that point.
        const Vec2 p = canvas.toGui(canvas.toWindow(Vec2{960, 280}));
        EXPECT_NEAR(p.x, 960.0f, 1e-3f);
        EXPECT_NEAR(p.y, 280.0f, 1e-3f);
    }
    const GuiCanvas none = GuiCanvas::fit({0, 0});
    EXPECT_FLOAT_EQ(none.scale, 1.0f) << "a minimised window keeps the identity";
}

}  // namespace
