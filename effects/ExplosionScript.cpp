/*
 * Supplies only the damage step of AreaExplosion's sequence, sending the same amount in both
 * messages, and keeps the base class's ending.
 */
#include "effects/ExplosionScript.h"

#include "flow/GameNames.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

void ExplosionScript::describe(ClassBuilder<ExplosionScript>& c) { c.inherit<AreaExplosion>(); }
REGISTER_COMPONENT(ExplosionScript);

void ExplosionScript::sendDamage(SceneObject& hit, float amount) {
    sendUpwards(hit, Message::ApplyDamage, amount);
    sendUpwards(hit, Message::PlayerDamage, amount);
}
