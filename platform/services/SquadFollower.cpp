/*
 * Each frame gives the soldier on the same object its place beside the leader, and passes an alert
 * up to him.
 */
#include "platform/services/SquadFollower.h"

#include <optional>

#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Soldier.h"
#include "platform/services/SquadLeader.h"

void SquadFollower::describe(ClassBuilder<SquadFollower>& c) {
    c.field("leader", &SquadFollower::leader).field("offset", &SquadFollower::offset);
}
REGISTER_COMPONENT(SquadFollower);

Soldier* SquadFollower::soldier() const { return object().get<Soldier>(); }

void SquadFollower::onFrameTick() {
    Soldier* me = soldier();
    if (!me) return;
    Soldier* chief = leader ? leader->soldier() : nullptr;
    // Clearing the point sends patrol back to its own round.
    if (!chief || chief->dead()) {
        me->setFormationPoint(std::nullopt);
        return;
    }
    const SceneObject& at = chief->object();
    me->setFormationPoint(at.position() + at.rotation() * offset);
    // Skipped once the leader is alerted, so his own sightings are not overwritten every frame.
    if (me->alerted() && !chief->alerted()) chief->alert(me->lastKnownPosition);
}
