// The frame-rate window's readout: how many decimals it shows and its colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/FPS.h"

namespace {

struct ReadoutCase {
    float fps;
    int decimals;
    const char* text;
};

TEST(FPSTest, ReadoutShowsTheDecimalsAskedForWithinZeroToTen) {
    // The number of decimals is held within 0 to 10: -3 reads like 0, and 12 gives the same ten
    // decimals as 10.
    const std::vector<ReadoutCase> cases = {
        {59.94f, 1, "59.9"},
        {60.0f, 0, "60"},
        {60.0f, -3, "60"},
        {50.0f, 10, "50.0000000000"},
        {50.0f, 12, "50.0000000000"},
        {0.0f, 1, "0.0"},
    };
    for (const ReadoutCase& c : cases) {
        SCOPED_TRACE(c.decimals);
        EXPECT_EQ(FPS::readout(c.fps, c.decimals), c.text);
    }
}

struct ColorCase {
    float fps;
    const char* band;
};

TEST(FPSTest, ColourIsGreenFromThirtyYellowUpToTenRedBetween) {
    // The reference colours come from the function itself, sampled away from the band edges; the
    // checks below pin what they look like before the edge cases are compared with them.
    const Color green = FPS::colorFor(60.0f);
    const Color yellow = FPS::colorFor(0.0f);
    const Color red = FPS::colorFor(20.0f);
    EXPECT_EQ(green.g, 1.0f);
    EXPECT_EQ(green.r, 0.0f);
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_EQ(red.g, 0.0f);
    EXPECT_EQ(yellow.r, 1.0f);
    EXPECT_GT(yellow.g, 0.9f);
    // Both edges belong to the outer bands: 30 is green and 10 is yellow, while 29.99 and 10.01
    // are already red.
    const std::vector<ColorCase> cases = {
        {30.0f, "green"}, {29.99f, "red"}, {10.01f, "red"}, {10.0f, "yellow"}, {3.0f, "yellow"}, {120.0f, "green"},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.fps);
        const Color expected = std::string(c.band) == "green" ? green : std::string(c.band) == "red" ? red : yellow;
        EXPECT_EQ(FPS::colorFor(c.fps), expected) << c.band;
    }
}

}  // namespace
