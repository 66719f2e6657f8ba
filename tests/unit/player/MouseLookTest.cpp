// The look's angle clamp: one wrap into -360..360, then the limits.
#include <gtest/gtest.h>

#include <vector>

#include "player/MouseLook.h"

namespace {

// Runs a table of angles and limits through MouseLook::ClampAngle and compares each result.
struct ClampCase {
    float angle, min, max, expected;
};

TEST(MouseLookTest, ClampAngleWrapsOnceThenClamps) {
    // -370 + 360 = -10 lies within the limits, while -800 + 360 = -440 is still too low and ends
    // at -360. 360 itself is not wrapped, or it would give 0.
    const std::vector<ClampCase> cases = {
        {30.0f, -60.0f, 60.0f, 30.0f},
        {90.0f, -60.0f, 60.0f, 60.0f},
        {-90.0f, -60.0f, 60.0f, -60.0f},
        {-370.0f, -60.0f, 60.0f, -10.0f},
        {370.0f, -60.0f, 60.0f, 10.0f},
        {400.0f, -360.0f, 360.0f, 40.0f},
        {-400.0f, -360.0f, 360.0f, -40.0f},
        {-800.0f, -360.0f, 360.0f, -360.0f},  // wrapped once only
        {360.0f, -360.0f, 360.0f, 360.0f},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(MouseLook::ClampAngle(c.angle, c.min, c.max), c.expected);
    }
}

}  // namespace
