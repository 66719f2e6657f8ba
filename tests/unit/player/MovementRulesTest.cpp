// The movement controller's arithmetic: diagonal input, the per-tick limit on
// velocity changes, the jump speed, ground speeds, gait clips and landings.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "player/MovementRules.h"
#include "player/Stance.h"

namespace {

// Checks the movement functions with tables of inputs and hand-worked results; they take all they
// need as arguments, so no player or physics world is set up. The speeds here are shared by the
// ground speed and gait tests, in the order prone 1, crouching 2, walking 8 and running 20.
const movement::GaitSpeeds kDefaults{1.0f, 2.0f, 8.0f, 20.0f};

TEST(MovementRulesTest, DiagonalInputIsScaledOnlyWhenLimitedAndBothAxesMove) {
    EXPECT_FLOAT_EQ(movement::diagonalFactor(1.0f, 1.0f, true), 0.7071f);
    // Half input on one axis gives the same factor, about 1/√2: it depends on both axes being
    // nonzero, not on their size or sign.
    EXPECT_FLOAT_EQ(movement::diagonalFactor(-0.5f, 1.0f, true), 0.7071f);
    EXPECT_FLOAT_EQ(movement::diagonalFactor(1.0f, 0.0f, true), 1.0f);
    EXPECT_FLOAT_EQ(movement::diagonalFactor(0.0f, -1.0f, true), 1.0f);
    EXPECT_FLOAT_EQ(movement::diagonalFactor(1.0f, 1.0f, false), 1.0f);
}

// Expected changes for one target and velocity. The ground change leaves y at 0 and the climb
// change leaves z at 0.
struct ChangeCase {
    const char* what;
    Vec3 target;
    Vec3 velocity;
    Vec3 ground;
    Vec3 climb;
};

TEST(MovementRulesTest, VelocityChangePerTickIsHeldToTheLimitPerAxis) {
    const float limit = 10.0f;
    const float diagonalWalk = 8.0f * 0.7071f;
    // Each axis is limited by itself. Reversing needs 8 - (-20) = 28 on x and -28 on z, cut to 10
    // and -10, while the 3 needed on y passes whole.
    const std::vector<ChangeCase> cases = {
        {"diagonal walk from rest", {diagonalWalk, 0, diagonalWalk}, {0, 0, 0},
         {diagonalWalk, 0, diagonalWalk}, {diagonalWalk, 0, 0}},
        {"reversing from a run", {8, 0, -8}, {-20, -3, 20}, {10, 0, -10}, {10, 3, 0}},
        {"small corrections pass", {1, 2, 3}, {0.5f, 0, 2}, {0.5f, 0, 1}, {0.5f, 2, 0}},
        {"climbing fast", {0, 10, 0}, {0, -15, 0}, {0, 0, 0}, {0, 10, 0}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 ground = movement::groundChange(c.target, c.velocity, limit);
        const Vec3 climb = movement::climbChange(c.target, c.velocity, limit);
        // The distance covers all three axes, so a change on the axis that must stay 0 fails as
        // well.
        EXPECT_NEAR(distance(ground, c.ground), 0.0f, 1e-5f);
        EXPECT_NEAR(distance(climb, c.climb), 0.0f, 1e-5f);
    }
}

TEST(MovementRulesTest, JumpLaunchSpeedPeaksAtTheJumpHeight) {
    // √(2 × 2 × 20) = √80 ≈ 8.944.
    EXPECT_NEAR(movement::jumpLaunchSpeed(2.0f, 20.0f), 8.944f, 1e-3f);
    const float v = movement::jumpLaunchSpeed(3.0f, 9.81f);
    // v² / 2g is the height at which gravity has used up the launch speed, so it must give back
    // the 3 put in.
    EXPECT_NEAR(v * v / (2.0f * 9.81f), 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(movement::jumpLaunchSpeed(0.0f, 20.0f), 0.0f);
}

struct SpeedCase {
    int state;
    bool running;
    float expected;
};

TEST(MovementRulesTest, GroundSpeedFollowsStanceAndGait) {
    const std::vector<SpeedCase> cases = {
        {stance::kStanding, false, 8.0f},
        {stance::kStanding, true, 20.5f},  // run speed plus the skill
        {stance::kCrouching, true, 2.0f},
        {stance::kProne, true, 1.0f},
        {stance::kProne, false, 1.0f},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.state);
        // The skill of 0.5 is passed in every case but counts only for running upright: walking
        // stays at 8, and crouching or prone ignores the running flag.
        EXPECT_FLOAT_EQ(movement::groundSpeed(c.state, c.running, kDefaults, 0.5f), c.expected);
    }
}

struct GaitCase {
    bool grounded;
    float speed;
    bool aiming;
    const char* clip;
};

TEST(MovementRulesTest, GaitClipFollowsTheBodySpeed) {
    // Walking and running begin above 6 and 18, 2 below their speeds, with the bounds themselves
    // excluded. Off the ground the clip is idle at whatever speed is listed.
    const std::vector<GaitCase> cases = {
        {true, 8.0f, false, "Walk"},
        {true, 6.01f, false, "Walk"},
        {true, 6.0f, false, "IdleAnim"},  // the walking band is open
        {true, 8.0f, true, "IdleAnim"},   // aiming while walking
        {true, 18.5f, true, "Run"},
        {true, 18.0f, false, "IdleAnim"},
        {true, 2.0f, true, "CrouchAim"},
        {true, 2.0f, false, "IdleAnim"},
        {true, 0.0f, false, "IdleAnim"},
        {false, 8.0f, false, "IdleAnim"},
        {false, 25.0f, false, "IdleAnim"},
    };
    for (const GaitCase& c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(std::string(movement::gaitClip(c.grounded, c.speed, kDefaults, c.aiming)), c.clip);
    }
}

// No damage is an empty optional, not 0.
struct LandingCase {
    float speed;
    int multiplier;
    std::optional<float> damage;
};

TEST(MovementRulesTest, OnlyLandingsAboveTwentyFiveHurt) {
    // Damage is the whole speed times the multiplier, not just the excess over 25: 25.5 × 2 = 51.
    // Exactly 25 does not hurt.
    const std::vector<LandingCase> cases = {
        {30.0f, 2, 60.0f},
        {25.0f, 2, std::nullopt},
        {25.5f, 2, 51.0f},
        {40.0f, 3, 120.0f},
        {10.0f, 2, std::nullopt},
    };
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(c.speed);
        const std::optional<float> damage = movement::landingDamage(c.speed, c.multiplier);
        // Fatal on a mismatch, so that below both optionals hold a value or neither does.
        ASSERT_EQ(damage.has_value(), c.damage.has_value());
        if (damage) {
            EXPECT_FLOAT_EQ(*damage, *c.damage);
        }
    }
}

}  // namespace
