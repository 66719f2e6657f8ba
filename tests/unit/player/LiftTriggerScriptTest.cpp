// The lift sound plays at full volume through any source volume, and a
// silent source does not turn the scale into infinity.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "player/LiftTriggerScript.h"

namespace {

struct ScaleCase {
    float sourceVolume;
    float scale;
};

TEST(LiftTriggerScriptTest, LiftSoundScaleMakesUpForTheSourceVolume) {
    const std::vector<ScaleCase> cases = {
        {1.0f, 1.0f},
        {0.5f, 2.0f},
        {0.25f, 4.0f},
        {0.0f, 1.0f},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.sourceVolume);
        const float scale = LiftTriggerScript::fullVolumeScale(c.sourceVolume);
        EXPECT_TRUE(std::isfinite(scale));
        EXPECT_FLOAT_EQ(scale, c.scale);
    }
}

}  // namespace
