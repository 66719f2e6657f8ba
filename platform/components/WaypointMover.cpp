#include "platform/components/WaypointMover.h"

#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

namespace {
// A wait counts as over this close to its end, as sequence waits do.
constexpr double kDueSlack = 1e-6;
}  // namespace

void WaypointMover::describe(ClassBuilder<WaypointMover>& c) {
    c.field("waypoints", &WaypointMover::waypoints)
        .field("speed", &WaypointMover::speed)
        .field("currentPoint", &WaypointMover::currentPoint)
        .field("delays", &WaypointMover::delays)
        .field("loop", &WaypointMover::loop);
}
REGISTER_COMPONENT(WaypointMover);

float WaypointMover::delayAt(int index) const {
    return index >= 0 && index < int(delays.size()) ? delays[std::size_t(index)] : 0.0f;
}

SceneObject* WaypointMover::target() const {
    if (currentPoint < 0 || currentPoint >= int(waypoints.size())) return nullptr;
    return waypoints[std::size_t(currentPoint)].get();
}

// Code or a scenario may point currentPoint elsewhere at any moment: the
// mover then heads there, as the arrival it remembers is for another point.
void WaypointMover::onFrameTick() {
    if (arrivedAt_ != currentPoint) finished_ = false;
    if (finished_) return;
    SceneObject* waypoint = target();
    if (!waypoint) return;
    if (arrivedAt_ != currentPoint && !travelTo(*waypoint)) return;
    if (Clock::time() >= waitStarted_ + double(delayAt(currentPoint)) - kDueSlack) advance();
}

// True once there: within one frame's travel, it lands on the waypoint.
bool WaypointMover::travelTo(const SceneObject& waypoint) {
    const Vec3 goal = waypoint.position();
    const Vec3 next = moveTowards(object().position(), goal, speed * Clock::deltaTime());
    object().setPosition(next);
    if (!(next == goal)) return false;
    arrive();
    return true;
}

void WaypointMover::arrive() {
    arrivedAt_ = currentPoint;
    waitStarted_ = Clock::time();
}

void WaypointMover::advance() {
    const bool atLast = currentPoint >= int(waypoints.size()) - 1;
    if (atLast && !loop) {
        finished_ = true;
        return;
    }
    currentPoint = atLast ? 0 : currentPoint + 1;
    // Even when that is the same point again (a loop of one), it is a new arrival with a new wait.
    arrivedAt_ = -1;
}
