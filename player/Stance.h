#pragma once
// The player's three stances (RigidController.state): the capsule each one
// stands in, how "Crouch", "Jump" and "GoProne" move between them, and how the
// main camera's local height eases towards each stance's eye height.
#include "platform/core/Math.h"
#include "platform/physics/CapsuleCollider.h"

namespace stance {

inline constexpr int kStanding = 0;
inline constexpr int kCrouching = 1;
inline constexpr int kProne = 2;

struct Shape {
    CapsuleAxis axis;
    float height;
    Vec3 center;
};

// Standing and crouching stand up along y; prone lies along z, low down.
Shape shapeOf(int state);

// "Crouch": standing and prone crouch, crouching stands up.
int afterCrouch(int state);
// "Jump" in the frame tick: crouching stands up, prone crouches. Standing is
// left alone: the physics tick jumps instead.
int afterJump(int state);
// "GoProne": standing and crouching lie down, prone stands up.
int afterGoProne(int state);

// One frame of the eye height (camera local y) in each stance.
float standingEye(float y, float dt, float normalHeight, float moveSpeed);
float crouchingEye(float y, float dt, float crouchHeight, float crouchingHeight);
float proneEye(float y, float dt, float proneHeight);
// Never above the standing cap nor below the prone floor.
float clampedEye(float y, float normalHeight, float proneHeight);

}  // namespace stance
