#pragma once
// The leader of a squad of soldiers (the tactical-AI package). On patrol its
// members keep their places in a wedge behind it; when the leader is alerted
// it calls every member into the fight, and a member that sees the target
// first alerts the leader.
//
// Scene fields:
//   squadMembers   the members' formation followers
//   spacing        metres between places in the wedge
#include <vector>

#include "platform/core/Component.h"

class SquadFollower;
class Soldier;

class SquadLeader : public Component {
public:
    std::vector<Ref<SquadFollower>> squadMembers;
    float spacing = 2.5f;

    static void describe(ClassBuilder<SquadLeader>& c);

    void onCreate() override;
    void onFrameTick() override;

    // Takes the members and gives each its place.
    void setSquadMembers(std::vector<Ref<SquadFollower>> members);
    Soldier* soldier() const;

private:
    void placeMembers();
};
