/*
 * Records named messages in plain counters and sends messages of its own. Registration in describe
 * exposes the fields and methods by name, so a scene or scenario can set target and message, call
 * a sender and read the counts back. A sender with no target sends nothing. Each damage handler
 * keeps its own count, but TankDamage, EnemyHit and MachineGunDamage share lastHeavyDamage, which
 * therefore holds whichever came last.
 */
#include "tests/support/MessageProbe.h"

#include "platform/core/Describe.h"
#include "platform/core/World.h"

void MessageProbe::describe(ClassBuilder<MessageProbe>& c) {
    c.field("pings", &MessageProbe::pings)
        .field("hits", &MessageProbe::hits)
        .field("lastAmount", &MessageProbe::lastAmount)
        .field("lastWhole", &MessageProbe::lastWhole)
        .field("sentAfter", &MessageProbe::sentAfter)
        .field("target", &MessageProbe::target)
        .field("message", &MessageProbe::message)
        .field("applyDamages", &MessageProbe::applyDamages)
        .field("damageTotal", &MessageProbe::damageTotal)
        .field("lastDamage", &MessageProbe::lastDamage)
        .field("tankDamages", &MessageProbe::tankDamages)
        .field("enemyHits", &MessageProbe::enemyHits)
        .field("machineGunDamages", &MessageProbe::machineGunDamages)
        .field("lastHeavyDamage", &MessageProbe::lastHeavyDamage)
        .op<&MessageProbe::ApplyDamage>("ApplyDamage")
        .op<&MessageProbe::TankDamage>("TankDamage")
        .op<&MessageProbe::EnemyHit>("EnemyHit")
        .op<&MessageProbe::MachineGunDamage>("MachineGunDamage")
        .field("destructs", &MessageProbe::destructs)
        .field("breaks", &MessageProbe::breaks)
        .op<&MessageProbe::Destruct>("Destruct")
        .op<&MessageProbe::BreakAll>("BreakAll")
        .op<&MessageProbe::Ping>("Ping")
        .op<&MessageProbe::Hit>("Hit")
        .op<&MessageProbe::Count>("Count")
        .op<&MessageProbe::SendRequired>("SendRequired")
        .op<&MessageProbe::SendUpwards>("SendUpwards")
        .op<&MessageProbe::Broadcast>("Broadcast");
}
REGISTER_COMPONENT(MessageProbe);

// sentAfter is set outside the target check, so it shows that control came back from the send, not
// that a receiver was found.
void MessageProbe::SendRequired() {
    if (target) sendMessage(*target, message, {}, Receiver::Required);
    sentAfter = true;
}

// The amount 2.5 is exact in binary, so a receiver that stores it can be compared exactly.
void MessageProbe::SendUpwards() {
    if (target) sendUpwards(*target, message, 2.5f);
}

void MessageProbe::Broadcast() {
    if (target) broadcastMessage(*target, message);
}
