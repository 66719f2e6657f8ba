/*
 * Keeps one shared list of the active waypoints and links those with a clear capsule between them.
 * Creating, destroying, enabling or disabling a waypoint only marks the list stale, so several
 * changes in a row cost a single rebuild. The next call to waypoints() refills the list and then
 * recomputes the links of every waypoint on it, which is why readers go through that call.
 */
#include "enemies/AutoWayPoint.h"

#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace {
constexpr float kFarthestClosest = 1000.0f;

std::vector<Ref<AutoWayPoint>> gWaypoints;
bool gListStale = true;
}  // namespace

float AutoWayPoint::kLineOfSightCapsuleRadius = AutoWayPoint::kDefaultCapsuleRadius;

void AutoWayPoint::describe(ClassBuilder<AutoWayPoint>& c) {
    c.field("connected", &AutoWayPoint::connected)
        .classField("kLineOfSightCapsuleRadius", &AutoWayPoint::kLineOfSightCapsuleRadius)
        .op<&AutoWayPoint::RecalculateConnectedWaypoints>("RecalculateConnectedWaypoints");
}
REGISTER_COMPONENT(AutoWayPoint);

void AutoWayPoint::onCreate() { markChanged(); }
void AutoWayPoint::onDestroy() { markChanged(); }
void AutoWayPoint::onEnable() { markChanged(); }
void AutoWayPoint::onDisable() { markChanged(); }

void AutoWayPoint::markChanged() { gListStale = true; }

const std::vector<Ref<AutoWayPoint>>& AutoWayPoint::waypoints() {
    if (gListStale) RebuildWaypointList();
    return gWaypoints;
}

void AutoWayPoint::RebuildWaypointList() {
    gWaypoints.clear();
    for (AutoWayPoint* point : World::get().findAllComponents<AutoWayPoint>())
        if (point->activeAndEnabled()) gWaypoints.emplace_back(point);
    // Has to be cleared before the links are computed: RecalculateConnectedWaypoints calls
    // waypoints(), which would otherwise start another rebuild, without end. The list must also be
    // complete by then.
    gListStale = false;
    for (const Ref<AutoWayPoint>& point : gWaypoints) point->RecalculateConnectedWaypoints();
}

// The capsule from A to B is the capsule from B to A, so links come out symmetric.
void AutoWayPoint::RecalculateConnectedWaypoints() {
    connected.clear();
    const Vec3 here = object().position();
    for (const Ref<AutoWayPoint>& other : waypoints()) {
        if (!other || other.get() == this) continue;
        const Vec3 there = other->object().position();
        // A true result means something touches the capsule, so a link is made only on false.
        if (!Physics::checkCapsule(here, there, kLineOfSightCapsuleRadius)) connected.emplace_back(&other->object());
    }
}

std::vector<AutoWayPoint*> AutoWayPoint::connectedWaypoints() const {
    std::vector<AutoWayPoint*> found;
    // A linked object can be gone, lack the component or be switched off, so each link is checked
    // again here.
    for (const Ref<SceneObject>& link : connected)
        if (AutoWayPoint* point = link ? link->get<AutoWayPoint>() : nullptr; point && point->activeAndEnabled())
            found.push_back(point);
    return found;
}

AutoWayPoint* AutoWayPoint::FindClosest(Vec3 position) {
    AutoWayPoint* closest = nullptr;
    // Doubles as the search limit: a waypoint 1000 units away or more is passed over, and null
    // comes back if none is nearer. On a tie the earlier one stays.
    float closestDistance = kFarthestClosest;
    for (const Ref<AutoWayPoint>& point : waypoints()) {
        if (!point) continue;
        const float d = distance(point->object().position(), position);
        if (d < closestDistance) {
            closest = point.get();
            closestDistance = d;
        }
    }
    return closest;
}
