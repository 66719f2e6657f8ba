// The player's stances: the capsule of each, the state machine of "Crouch",
// "Jump" and "GoProne", and the eye height easing per frame.
#include <gtest/gtest.h>

#include <vector>

#include "player/Stance.h"

namespace {

using stance::kCrouching;
using stance::kProne;
using stance::kStanding;

// Checks the stance functions, which take the present state or eye height and return the new one,
// so no player is needed. Tables cover the capsules, the state after each button and the eye
// height after one frame of this length; the last test repeats the crouching step over many frames
// with frame times of its own. The heights below are the settings passed to the eye functions.
constexpr float kDt = 1.0f / 60.0f;
// The cap for the standing eye and the upper bound of the clamp.
constexpr float kNormalHeight = 0.5f;
// The height the crouching eye settles on, from above as well as from below.
constexpr float kCrouchHeight = -0.2f;
constexpr float kCrouchingHeight = 0.3f;
// The floor for the prone eye and the lower bound of the clamp.
constexpr float kProneHeight = -0.7f;
constexpr float kMoveSpeed = 2.0f;

struct ShapeCase {
    int state;
    CapsuleAxis axis;
    float height;
    Vec3 center;
};

TEST(StanceTest, EachStanceHasItsCapsule) {
    // Upright capsules keep their lower end at -1: 0 - 2/2 standing and -0.25 - 1.5/2 crouching,
    // so crouching lowers the top and not the feet. The prone capsule lies along Z, so its height
    // is no longer vertical.
    const std::vector<ShapeCase> cases = {
        {kStanding, CapsuleAxis::Y, 2.0f, {0.0f, 0.0f, 0.0f}},
        {kCrouching, CapsuleAxis::Y, 1.5f, {0.0f, -0.25f, 0.0f}},
        {kProne, CapsuleAxis::Z, 0.5f, {0.0f, -0.5f, 0.0f}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.state);
        const stance::Shape shape = stance::shapeOf(c.state);
        EXPECT_EQ(shape.axis, c.axis);
        EXPECT_FLOAT_EQ(shape.height, c.height);
        EXPECT_EQ(shape.center, c.center);
    }
}

// One row per starting stance. Each button is applied to that stance afresh; the results are not
// chained.
struct TransitionCase {
    int from;
    int afterCrouch;
    int afterJump;
    int afterGoProne;
};

TEST(StanceTest, ButtonsMoveBetweenStances) {
    const std::vector<TransitionCase> cases = {
        // Standing jumps in the physics tick instead: the stance stays.
        {kStanding, kCrouching, kStanding, kProne},
        {kCrouching, kStanding, kStanding, kProne},
        // Crouch from prone crouches, it does not stand up.
        {kProne, kCrouching, kCrouching, kStanding},
    };
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(stance::afterCrouch(c.from), c.afterCrouch);
        EXPECT_EQ(stance::afterJump(c.from), c.afterJump);
        EXPECT_EQ(stance::afterGoProne(c.from), c.afterGoProne);
    }
}

struct EyeCase {
    const char* what;
    // A plain function pointer, which lambdas convert to only without captures. Those below need
    // none, as the constants they use are at namespace scope.
    float (*frame)(float y);
    float from;
    float expected;
};

TEST(StanceTest, EyeHeightEasesTowardsTheStance) {
    // One frame moves the crouching eye by 10/60 ≈ 0.167. From 0.5 that gives 0.333; from -0.1 or
    // -0.3 the target is only 0.1 away, so the eye lands on it instead of passing it.
    const std::vector<EyeCase> cases = {
        {"standing rises at moveSpeed", [](float y) { return stance::standingEye(y, kDt, kNormalHeight, kMoveSpeed); },
         -0.2f, -0.2f + 2.0f * kDt},
        {"standing at the cap stays", [](float y) { return stance::standingEye(y, kDt, kNormalHeight, kMoveSpeed); },
         0.5f, 0.5f},
        {"crouching from above sinks 10 per second",
         [](float y) { return stance::crouchingEye(y, kDt, kCrouchHeight, kCrouchingHeight); }, 0.5f, 0.5f - 10.0f * kDt},
        {"crouching just above snaps onto the target",
         [](float y) { return stance::crouchingEye(y, kDt, kCrouchHeight, kCrouchingHeight); }, -0.17f, -0.2f},
        {"crouching within one step of the target lands on it",
         [](float y) { return stance::crouchingEye(y, kDt, kCrouchHeight, kCrouchingHeight); }, -0.1f, -0.2f},
        {"crouching within one step below lands on it",
         [](float y) { return stance::crouchingEye(y, kDt, kCrouchHeight, kCrouchingHeight); }, -0.3f, -0.2f},
        {"crouching from below rises 10 per second",
         [](float y) { return stance::crouchingEye(y, kDt, kCrouchHeight, kCrouchingHeight); }, -0.7f, -0.7f + 10.0f * kDt},
        {"crouching on the target stays",
         [](float y) { return stance::crouchingEye(y, kDt, kCrouchHeight, kCrouchingHeight); }, -0.2f, -0.2f},
        {"prone sinks 0.7 per second", [](float y) { return stance::proneEye(y, kDt, kProneHeight); }, 0.5f,
         0.5f - 0.7f * kDt},
        {"prone on the floor stays", [](float y) { return stance::proneEye(y, kDt, kProneHeight); }, -0.7f, -0.7f},
        {"clamp above the cap", [](float y) { return stance::clampedEye(y, kNormalHeight, kProneHeight); }, 0.6f, 0.5f},
        {"clamp below the floor", [](float y) { return stance::clampedEye(y, kNormalHeight, kProneHeight); }, -0.9f, -0.7f},
        {"clamp inside leaves it", [](float y) { return stance::clampedEye(y, kNormalHeight, kProneHeight); }, 0.1f, 0.1f},
    };
    for (const EyeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.frame(c.from), c.expected, 1e-5f);
    }
}

// A step that would pass the target lands on it, so the eye never bounces
// around the crouch height, whatever the frame rate and start.
TEST(StanceTest, CrouchingSettlesFromAnyHeightAtAnyFrameRate) {
    for (float dt : {1.0f / 30.0f, 1.0f / 50.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
        // Starts on both sides of -0.2, some of them closer than one step at the slower frame
        // rates.
        for (float start : {kNormalHeight, kProneHeight, -0.1f, -0.15f, 0.0f, -0.3f}) {
            SCOPED_TRACE(testing::Message() << "dt " << dt << " from " << start);
            float y = start;
            // The longest way, 0.7 from the normal height, takes 11 frames at 144 per second. The
            // rest of the 150 show that the eye then stays put.
            for (int frame = 0; frame < 150; ++frame) y = stance::crouchingEye(y, dt, kCrouchHeight, kCrouchingHeight);
            // Tighter than the tolerance of the single-frame test: even a tiny swing around the
            // target would fail.
            EXPECT_FLOAT_EQ(y, kCrouchHeight);
        }
    }
}

}  // namespace
