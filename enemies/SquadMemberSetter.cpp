/*
 * Passes the configured member list to the captain once, when this component is created; with no
 * captain set, it does nothing.
 */
#include "enemies/SquadMemberSetter.h"

#include "platform/core/Describe.h"
#include "platform/services/SquadFollower.h"
#include "platform/services/SquadLeader.h"

void SquadMemberSetter::describe(ClassBuilder<SquadMemberSetter>& c) {
    c.field("captain", &SquadMemberSetter::captain).field("squadMembers", &SquadMemberSetter::squadMembers);
}
REGISTER_COMPONENT(SquadMemberSetter);

void SquadMemberSetter::onCreate() {
    if (captain) captain->setSquadMembers(squadMembers);
}
