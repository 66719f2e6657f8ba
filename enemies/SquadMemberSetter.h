#pragma once
// Hands a squad leader of the soldiers' package its list of members, at creation.
//
// Scene fields:
//   captain        the squad leader
//   squadMembers   the members' formation followers
#include <vector>

#include "platform/core/Component.h"

class SquadLeader;
class SquadFollower;

class SquadMemberSetter : public Component {
public:
    Ref<SquadLeader> captain;
    std::vector<Ref<SquadFollower>> squadMembers;

    static void describe(ClassBuilder<SquadMemberSetter>& c);

    void onCreate() override;
};
