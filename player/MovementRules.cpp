/*
 * Stateless functions whose results depend on their arguments and the constants here alone. The
 * caller hands in input, velocity, stance and speeds, and applies what comes back as a velocity
 * change, a clip name or a damage amount.
 */
#include "player/MovementRules.h"

#include <cmath>

#include "player/Stance.h"

namespace movement {
namespace {
constexpr float kWalkBand = 2.0f;    // walking within ±2 of the walk speed
constexpr float kRunMargin = 2.0f;   // running above the run speed less 2
constexpr float kCrouchBand = 1.0f;  // aiming crouched within ±1 of the crouch speed
constexpr const char* kWalkClip = "Walk";
constexpr const char* kRunClip = "Run";
constexpr const char* kCrouchAimClip = "CrouchAim";
constexpr const char* kIdleClip = "IdleAnim";

// Both ends are excluded: 6 and 10 are not within 2 of 8.
bool within(float value, float centre, float band) { return centre - band < value && value < centre + band; }
}  // namespace

// Full input on both axes has length 1.414, and times 0.7071 that is 1 again.
float diagonalFactor(float horizontal, float vertical, bool limitDiagonalSpeed) {
    return horizontal != 0.0f && vertical != 0.0f && limitDiagonalSpeed ? kDiagonalFactor : 1.0f;
}

// Each axis is held on its own: from -4 towards 8 the change is 12, which a limit of 10 cuts to
// 10.
Vec3 groundChange(Vec3 target, Vec3 velocity, float maxChange) {
    const Vec3 change = target - velocity;
    return {clampf(change.x, -maxChange, maxChange), 0.0f, clampf(change.z, -maxChange, maxChange)};
}

Vec3 climbChange(Vec3 target, Vec3 velocity, float maxChange) {
    const Vec3 change = target - velocity;
    return {clampf(change.x, -maxChange, maxChange), clampf(change.y, -maxChange, maxChange), 0.0f};
}

// From v² = 2gh: height 2 under gravity 9 gives √36 = 6. The product must not be negative.
float jumpLaunchSpeed(float jumpHeight, float gravity) { return std::sqrt(2.0f * jumpHeight * gravity); }

float groundSpeed(int state, bool running, const GaitSpeeds& speeds, float runSkillLevel) {
    if (state == stance::kProne) return speeds.prone;
    if (state == stance::kCrouching) return speeds.crouch;
    return running ? speeds.run + runSkillLevel : speeds.walk;
}

// The order settles overlaps: with walk 8 and run 11, a speed of 9.5 fits both tests and gives
// "Walk", but "Run" while aiming.
const char* gaitClip(bool grounded, float bodySpeed, const GaitSpeeds& speeds, bool aiming) {
    if (!grounded) return kIdleClip;
    if (within(bodySpeed, speeds.walk, kWalkBand) && !aiming) return kWalkClip;
    if (bodySpeed > speeds.run - kRunMargin) return kRunClip;
    if (within(bodySpeed, speeds.crouch, kCrouchBand) && aiming) return kCrouchAimClip;
    return kIdleClip;
}

std::optional<float> landingDamage(float relativeSpeed, int fallDamageMultiplier) {
    // Exactly 25 is still soft, and the negated test turns away a NaN speed too.
    if (!(relativeSpeed > kHardLandingSpeed)) return std::nullopt;
    return relativeSpeed * float(fallDamageMultiplier);
}

}  // namespace movement
