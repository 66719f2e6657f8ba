#pragma once
// The arithmetic of the player's movement controller: the diagonal factor,
// the per-tick limit on velocity changes, the jump launch speed, the ground
// speed of each stance and gait, the weapon holder's gait clip and the damage
// of a hard landing.
#include <optional>

#include "platform/core/Math.h"

namespace movement {

inline constexpr float kDiagonalFactor = 0.7071f;

// 0.7071 for full diagonal input when limited, else 1.
float diagonalFactor(float horizontal, float vertical, bool limitDiagonalSpeed);

// The change from `velocity` towards `target` on the ground: x and z held to
// ±maxChange, y left to gravity and jumps.
Vec3 groundChange(Vec3 target, Vec3 velocity, float maxChange);
// On a ladder: x and y held to ±maxChange, no push along z.
Vec3 climbChange(Vec3 target, Vec3 velocity, float maxChange);

// The upward speed that peaks at `jumpHeight` under `gravity`.
float jumpLaunchSpeed(float jumpHeight, float gravity);

struct GaitSpeeds {
    float prone, crouch, walk, run;
};
// Running (the run speed plus the skill) needs "Run" and key W together.
float groundSpeed(int state, bool running, const GaitSpeeds& speeds, float runSkillLevel);

// The weapon holder's clip for the body's speed: "Walk", "Run", "CrouchAim" or "IdleAnim".
const char* gaitClip(bool grounded, float bodySpeed, const GaitSpeeds& speeds, bool aiming);

// Landings faster than this hurt.
inline constexpr float kHardLandingSpeed = 25.0f;
// The damage of a landing at `relativeSpeed`, none for a soft one.
std::optional<float> landingDamage(float relativeSpeed, int fallDamageMultiplier);

}  // namespace movement
