/*
 * Each frame runs a chain of checks, from game state through range to line of sight, then turns
 * the gun and sends Fire if the barrel is close enough to the target. The order matters: mayAct
 * confirms that there is a target, and the turning and angle helpers use it without checking
 * again.
 */
#include "enemies/SentaryGun.h"

#include "flow/GameController.h"
#include "flow/GameNames.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace {
constexpr float kTurnRate = 2.0f;
}  // namespace

void SentaryGun::describe(ClassBuilder<SentaryGun>& c) {
    c.field("attackRange", &SentaryGun::attackRange)
        .field("shootAngleDistance", &SentaryGun::shootAngleDistance)
        .field("target", &SentaryGun::target)
        .op<&SentaryGun::CanSeeTarget>("CanSeeTarget");
}
REGISTER_COMPONENT(SentaryGun);

void SentaryGun::onFrameTick() {
    if (!mayAct() || !CanSeeTarget()) return;
    turnTowardsTarget();
    // Measured after this frame's turn, so the gun can fire in the frame in which it comes within
    // the angle.
    if (barrelOnTarget()) sendMessage(object(), Message::Fire, {}, Receiver::Required);
}

bool SentaryGun::mayAct() const {
    return GameController::playerHealth > 0.0f && !GameController::gamePaused && target;
}

bool SentaryGun::CanSeeTarget() {
    if (!target) return false;
    const Vec3 from = object().position();
    const Vec3 to = target->position();
    if (distance(from, to) > attackRange) return false;
    hit = {};
    // The line must meet the target itself first; a wall in between gives another object, and
    // hitting nothing also counts as not seen.
    return Physics::linecast(from, to, hit) && hit.object() == target.get();
}

void SentaryGun::turnTowardsTarget() {
    const Quat look = lookRotation(target->position() - object().position());
    object().setRotation(slerp(object().rotation(), look, kTurnRate * Clock::deltaTime()));
}

bool SentaryGun::barrelOnTarget() const {
    return angleBetween(object().forward(), target->position() - object().position()) < shootAngleDistance;
}
