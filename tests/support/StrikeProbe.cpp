/*
 * Counts PlayerDamage messages, keeping the last amount, the running sum and the game time of the
 * latest one. A lastTime of -1 means that no strike has come yet.
 */
#include "tests/support/StrikeProbe.h"

#include "platform/core/Clock.h"
#include "platform/core/Describe.h"

void StrikeProbe::describe(ClassBuilder<StrikeProbe>& c) {
    c.field("strikes", &StrikeProbe::strikes)
        .field("lastDamage", &StrikeProbe::lastDamage)
        .field("totalDamage", &StrikeProbe::totalDamage)
        .field("lastTime", &StrikeProbe::lastTime)
        .op<&StrikeProbe::PlayerDamage>("PlayerDamage");
}
REGISTER_COMPONENT(StrikeProbe);

void StrikeProbe::PlayerDamage(float amount) {
    ++strikes;
    lastDamage = amount;
    totalDamage += amount;
    lastTime = float(Clock::time());
}
