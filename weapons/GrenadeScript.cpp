#include "weapons/GrenadeScript.h"

#include "flow/GameNames.h"
#include "platform/components/Renderer.h"
#include "platform/core/Describe.h"

void GrenadeScript::describe(ClassBuilder<GrenadeScript>& c) {
    c.field("weaponAnim", &GrenadeScript::weaponAnim)
        .field("idleAnim", &GrenadeScript::idleAnim)
        .field("DrawAnimation", &GrenadeScript::DrawAnimation)
        .field("grenadeThrow", &GrenadeScript::grenadeThrow)
        .field("grenadePull", &GrenadeScript::grenadePull)
        .field("soundDraw", &GrenadeScript::soundDraw)
        .field("grenadeCount", &GrenadeScript::grenadeCount)
        .field("throwForce", &GrenadeScript::throwForce)
        .field("powerIncreaseSpeed", &GrenadeScript::powerIncreaseSpeed)
        .field("powerBarFullWidth", &GrenadeScript::powerBarFullWidth)
        .field("thePower", &GrenadeScript::thePower)
        .field("increasing", &GrenadeScript::increasing)
        .field("throwingGrenade", &GrenadeScript::throwingGrenade)
        .field("grenade", &GrenadeScript::grenade)
        .field("spawnPos", &GrenadeScript::spawnPos)
        .field("grenadeRenderer", &GrenadeScript::grenadeRenderer)
        .field("crosshair", &GrenadeScript::crosshair)
        .field("mySkin", &GrenadeScript::mySkin)
        .field("selected", &GrenadeScript::selected)
        .op(Message::DrawWeapon, &GrenadeScript::DrawWeapon)
        .op(Message::Deselect, &GrenadeScript::Deselect)
        .op("ThrowGrenade", &GrenadeScript::ThrowGrenade);
}
REGISTER_COMPONENT(GrenadeScript);

void GrenadeScript::onFirstTick() {}
void GrenadeScript::onFrameTick() {}
void GrenadeScript::onGui() {}
Sequence GrenadeScript::ThrowGrenade(float) { co_return; }
Sequence GrenadeScript::DrawWeapon() { co_return; }
void GrenadeScript::Deselect() {}
