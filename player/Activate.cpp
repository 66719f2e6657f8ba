/*
 * Passes a use on to GO as Action; a hit takes the same path, and with GO unset both do nothing.
 */
#include "player/Activate.h"

#include "flow/GameNames.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

void Activate::describe(ClassBuilder<Activate>& c) {
    c.field("GO", &Activate::GO).op<&Activate::Action>(Message::Action).op<&Activate::ApplyDamage>(Message::ApplyDamage);
}
REGISTER_COMPONENT(Activate);

void Activate::Action() {
    if (GO) sendMessage(*GO, Message::Action);
}

void Activate::ApplyDamage() { Action(); }
