/*
 * Turns its object once by a random yaw from -180 to 180 degrees, so any heading is possible.
 */
#include "weapons/RotateBullet.h"

#include "platform/base/Random.h"
#include "platform/core/Describe.h"

namespace {
constexpr float kHalfTurn = 180.0f;
}  // namespace

void RotateBullet::describe(ClassBuilder<RotateBullet>&) {}
REGISTER_COMPONENT(RotateBullet);

void RotateBullet::onFirstTick() { object().rotate({0.0f, Random::instance().range(-kHalfTurn, kHalfTurn), 0.0f}); }
