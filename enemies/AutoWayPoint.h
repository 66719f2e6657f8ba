#pragma once
// One waypoint of a level's patrol graph. All waypoints form one class-wide
// list; each one links to the others it sees along a free capsule of radius
// kLineOfSightCapsuleRadius. The list is rebuilt when a waypoint comes or
// goes (lazily, before its next use, so that a level placing many waypoints
// tests the links once); entries of destroyed waypoints never survive it, so
// a level without waypoints finds none.
//
// Scene fields:
//   connected  the waypoints reachable in a straight line (computed)
#include <vector>

#include "platform/core/Component.h"

class AutoWayPoint : public Component {
public:
    std::vector<Ref<SceneObject>> connected;

    static constexpr float kDefaultCapsuleRadius = 0.25f;
    static float kLineOfSightCapsuleRadius;

    static void describe(ClassBuilder<AutoWayPoint>& c);

    void onCreate() override;
    void onDestroy() override;
    void onEnable() override;
    void onDisable() override;

    // The waypoint nearest to `position` within 1000 units; ties keep the earlier one.
    static AutoWayPoint* FindClosest(Vec3 position);
    static void RebuildWaypointList();
    static void UpdateWaypoints() { RebuildWaypointList(); }
    void RecalculateConnectedWaypoints();

    // The class-wide list, rebuilt first when a waypoint came or went.
    static const std::vector<Ref<AutoWayPoint>>& waypoints();
    // The linked waypoints that still exist.
    std::vector<AutoWayPoint*> connectedWaypoints() const;

private:
    static void markChanged();
};
