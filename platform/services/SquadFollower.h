#pragma once
// A soldier's place in a squad (the tactical-AI package): while on patrol it
// keeps `offset` from its leader, in the leader's frame, and it tells the
// leader when it sees the target first. Without a live leader it patrols its own round.
//
// Scene fields:
//   leader   the squad leader (set when the leader takes its members)
//   offset   its place relative to the leader: x right, z forward
#include "platform/core/Component.h"

class SquadLeader;
class Soldier;

class SquadFollower : public Component {
public:
    Ref<SquadLeader> leader;
    Vec3 offset{};

    static void describe(ClassBuilder<SquadFollower>& c);

    void onFrameTick() override;

    Soldier* soldier() const;
};
