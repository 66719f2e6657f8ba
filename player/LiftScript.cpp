/*
 * Entry by any collider looks the player up afresh by name and hangs it under the platform; exit
 * by any collider clears the parent of the object then stored in `player`.
 */
#include "player/LiftScript.h"

#include "flow/GameNames.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

void LiftScript::describe(ClassBuilder<LiftScript>& c) {
    c.field("platform", &LiftScript::platform).field("player", &LiftScript::player);
}
REGISTER_COMPONENT(LiftScript);

void LiftScript::onTriggerEnter(Collider&) {
    player = World::get().findByName(ObjectName::Player);
    if (player) player->setParent(platform.get());
}

// Nothing to let go of when nothing has entered yet.
void LiftScript::onTriggerExit(Collider&) {
    if (player) player->setParent(nullptr);
}
