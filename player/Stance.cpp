#include "player/Stance.h"

#include <algorithm>
#include <cmath>

namespace stance {
namespace {
constexpr float kStandingHeight = 2.0f;
constexpr float kCrouchingHeight = 1.5f;
constexpr float kProneLength = 0.5f;
constexpr Vec3 kStandingCenter{0.0f, 0.0f, 0.0f};
constexpr Vec3 kCrouchingCenter{0.0f, -0.25f, 0.0f};
constexpr Vec3 kProneCenter{0.0f, -0.5f, 0.0f};
constexpr float kCrouchEyeRate = 10.0f;
constexpr float kCrouchSnapDivisor = 0.1f;
}  // namespace

Shape shapeOf(int state) {
    switch (state) {
        case kCrouching: return {CapsuleAxis::Y, kCrouchingHeight, kCrouchingCenter};
        case kProne: return {CapsuleAxis::Z, kProneLength, kProneCenter};
        default: return {CapsuleAxis::Y, kStandingHeight, kStandingCenter};
    }
}

int afterCrouch(int state) { return state == kCrouching ? kStanding : kCrouching; }

int afterJump(int state) {
    if (state == kCrouching) return kStanding;
    if (state == kProne) return kCrouching;
    return state;
}

int afterGoProne(int state) { return state == kProne ? kStanding : kProne; }

float standingEye(float y, float dt, float normalHeight, float moveSpeed) {
    return y < normalHeight ? y + dt * moveSpeed : y;
}

// The eye moves 10 per second towards the crouch height and snaps onto it
// within crouchingHeight × dt / 0.1, or within one step, whichever is wider:
// a step that would pass the target would otherwise bounce around it.
float crouchingEye(float y, float dt, float crouchHeight, float crouchingHeight) {
    const float step = kCrouchEyeRate * dt;
    const float snapDistance = std::max(crouchingHeight * dt / kCrouchSnapDivisor, step);
    if (std::fabs(y - crouchHeight) <= snapDistance) return crouchHeight;
    return y > crouchHeight ? y - step : y + step;
}

// proneHeight is negative, so adding it sinks the eye.
float proneEye(float y, float dt, float proneHeight) { return y > proneHeight ? y + proneHeight * dt : y; }

float clampedEye(float y, float normalHeight, float proneHeight) {
    if (y > normalHeight) return normalHeight;
    if (y < proneHeight) return proneHeight;
    return y;
}

}  // namespace stance
