/*
 * Supplies only the damage step; sound and ending stay as AreaExplosion has them, so the base
 * sequence runs otherwise unchanged.
 */
#include "effects/ExplosionDirect.h"

#include "flow/GameNames.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

void ExplosionDirect::describe(ClassBuilder<ExplosionDirect>& c) { c.inherit<AreaExplosion>(); }
REGISTER_COMPONENT_AS(ExplosionDirect, "explosionadvanced");

void ExplosionDirect::sendDamage(SceneObject& hit, float amount) { sendMessage(hit, Message::ApplyDamage, amount); }
