// The off-screen arrows' screen geometry: the direction towards a point and
// where the line from the centre meets the inset screen edge.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hud/RadarArrows.h"

namespace {

constexpr float kTol = 1e-3f;

struct AngleCase {
    const char* what;
    float x2, y2;
    float degrees;
};

TEST(RadarArrowsTest, CalculateAngleTurnsClockwiseFromScreenRight) {
    RadarArrows arrows;
    // Each target lies 1000 pixels from the centre (960, 540) along one or both axes. The angle
    // runs on past 180 instead of wrapping, so above left is 225 where atan2 would give -135,
    // while above right is -45.
    const std::vector<AngleCase> cases = {
        {"right", 1960, 540, 0},
        {"below (screen y grows downwards)", 960, 1540, 90},
        {"above", 960, -460, -90},
        {"left", -40, 540, 180},
        {"below right", 1960, 1540, 45},
        {"below left", -40, 1540, 135},
        {"above left", -40, -460, 225},
        {"above right", 1960, -460, -45},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(arrows.CalculateAngle(960, 540, c.x2, c.y2), c.degrees, kTol);
    }
}

struct EdgeCase {
    const char* what;
    float width, height;
    float x, y;
    Vec2 expected;
};

TEST(RadarArrowsTest, ProjectToEdgeMeetsTheScreenEdgeInsetByHalfTheArrow) {
    RadarArrows arrows;  // size 30: inset 15
    // The line is followed from the centre until it meets the inset border. An offset of (800,
    // -300) has slope -0.375, so 945 pixels to the right it has risen 354.375, giving y = 185.625.
    // An offset of (400, 300) is steeper than the screen's diagonal and meets the bottom first:
    // 525 / 0.75 = 700 to the right, giving x = 1660.
    const std::vector<EdgeCase> cases = {
        {"landscape, far right", 1920, 1080, 5000, 540, {1905, 540}},
        {"landscape, far left", 1920, 1080, -5000, 540, {15, 540}},
        {"landscape, right and up, through the side", 1920, 1080, 1760, 240, {1905, 185.625f}},
        {"landscape, steep down right, through the bottom", 1920, 1080, 1360, 840, {1660, 1065}},
        {"landscape, steep up left, through the top", 1920, 1080, 560, 240, {260, 15}},
        {"landscape, on the vertical centre line above", 1920, 1080, 960, -500, {960, 15}},
        {"landscape, on the vertical centre line below", 1920, 1080, 960, 2000, {960, 1065}},
        {"portrait, far right", 1080, 1920, 5000, 960, {1065, 960}},
        {"portrait, far left", 1080, 1920, -5000, 960, {15, 960}},
        {"portrait, steep down right, through the bottom", 1080, 1920, 840, 1560, {1012.5f, 1905}},
        {"odd width: the centre is the whole-pixel half", 1081, 1080, 5000, 540, {1066, 540}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // ProjectToEdge works from the sizes measured here, so this has to run again whenever the
        // screen size changes.
        arrows.measureScreen(c.width, c.height);
        const Vec2 at = arrows.ProjectToEdge(c.x, c.y);
        EXPECT_NEAR(at.x, c.expected.x, kTol);
        EXPECT_NEAR(at.y, c.expected.y, kTol);
    }
}

TEST(RadarArrowsTest, ScreenMeasuresUseWholePixelHalves) {
    RadarArrows arrows;
    arrows.size = 40;
    arrows.measureScreen(1081, 721);
    // 1081 / 2 and 721 / 2 drop their fractions, whereas the slope below keeps the full sizes as
    // floats.
    EXPECT_EQ(arrows.xCenter, 540);
    EXPECT_EQ(arrows.yCenter, 360);
    EXPECT_EQ(arrows.halfSize, 20);
    EXPECT_FLOAT_EQ(arrows.screenSlope, 721.0f / 1081.0f);
}

// The operations are kept exactly as written, so the very centre has no
// direction; the component skips such an arrow rather than draw at NaN.
TEST(RadarArrowsTest, TheScreenCentreItselfHasNoDirection) {
    RadarArrows arrows;
    arrows.measureScreen(1920, 1080);
    EXPECT_TRUE(std::isnan(arrows.CalculateAngle(960, 540, 960, 540)));
    const Vec2 at = arrows.ProjectToEdge(960, 540);
    // Which coordinate turns NaN is left open; one is enough to make the point unusable for
    // drawing.
    EXPECT_TRUE(std::isnan(at.x) || std::isnan(at.y));
}

}  // namespace
