/*
 * Assigns each squad member its leader and wedge offset, then spreads the leader's alert to them
 * every frame.
 */
#include "platform/services/SquadLeader.h"

#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Soldier.h"
#include "platform/services/SquadFollower.h"

void SquadLeader::describe(ClassBuilder<SquadLeader>& c) {
    c.field("squadMembers", &SquadLeader::squadMembers).field("spacing", &SquadLeader::spacing);
}
REGISTER_COMPONENT(SquadLeader);

Soldier* SquadLeader::soldier() const { return object().get<Soldier>(); }

void SquadLeader::onCreate() { placeMembers(); }

void SquadLeader::setSquadMembers(std::vector<Ref<SquadFollower>> members) {
    squadMembers = std::move(members);
    placeMembers();
}

// A wedge: the members alternate left and right, each pair a step further back.
void SquadLeader::placeMembers() {
    for (std::size_t i = 0; i < squadMembers.size(); ++i) {
        SquadFollower* member = squadMembers[i].get();
        if (!member) continue;
        // Members 0 and 1 share row 1, members 2 and 3 row 2. With spacing 2.5, member 2 stands 5
        // metres left and 5 back. An empty entry leaves its place open.
        const float row = float(i / 2 + 1);
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        member->leader = this;
        member->offset = {side * spacing * row, 0.0f, -spacing * row};
    }
}

void SquadLeader::onFrameTick() {
    const Soldier* me = soldier();
    if (!me || !me->alerted()) return;
    for (const Ref<SquadFollower>& member : squadMembers) {
        Soldier* other = member ? member->soldier() : nullptr;
        // A member that has gone back to patrol is called in again while the leader still fights;
        // a dead one ignores the call.
        if (other && !other->alerted()) other->alert(me->lastKnownPosition);
    }
}
