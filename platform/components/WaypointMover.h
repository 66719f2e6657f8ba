#pragma once
// Moves its object along a path of waypoint objects, waiting at each.
//
// Scene fields:
//   waypoints     the path, in order
//   speed         metres per second
//   currentPoint  index of the waypoint it travels to, and then waits at
//   delays        the wait at each waypoint, seconds (0 past the end of the list)
//   loop          after the last waypoint, starts again at the first; otherwise stays at the last
#include <vector>

#include "platform/core/Component.h"

class WaypointMover : public Component {
public:
    std::vector<Ref<SceneObject>> waypoints;
    float speed = 5.0f;
    int currentPoint = 0;
    std::vector<float> delays;
    bool loop = true;

    static void describe(ClassBuilder<WaypointMover>& c);

    // Arrived at waypoints[currentPoint] and waiting there.
    bool isWaiting() const { return arrivedAt_ == currentPoint && !finished_; }
    // Reached the last waypoint of a path that does not loop.
    bool finished() const { return finished_; }
    float delayAt(int index) const;

    void onFrameTick() override;

private:
    SceneObject* target() const;
    bool travelTo(const SceneObject& waypoint);
    void arrive();
    void advance();

    int arrivedAt_ = -1;
    double waitStarted_ = 0.0;
    bool finished_ = false;
};
