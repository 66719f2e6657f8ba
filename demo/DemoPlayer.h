#pragma once
// The self-playing demo: an input source that plays as a person would. It
// looks at the world only as the screen shows it (objects' positions by tag,
// the walkable ground, the heads-up texts) and answers with the input
// service's buttons and axes, never by calling a game component:
//   - walks the navigation mesh toward the nearest objective,
//   - turns the view with the look axes, aims and fires in bursts,
//   - reloads on an empty magazine and switches weapons when one does not
//     bring the target down,
//   - goes for a medical kit when its health bar runs low,
//   - jumps and sidesteps when it is stuck on something,
//   - clicks the level-clear screen's next-level button, level after level.
// Every name it holds is held as a button and as a key, exactly as a
// scenario's `hold` does, so that a recording of its frames replays them.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

class SceneObject;

class DemoPlayer final : public InputSource {
public:
    InputFrame sample() override { return next(); }
    // This frame's input, decided from the world as it stands before the frame.
    InputFrame next();

private:
    bool clickNextLevel(InputFrame& frame) const;
    SceneObject* nearestObjective(Vec3 from) const;
    SceneObject* pickupWanted(Vec3 from) const;
    void planRoute(Vec3 from, SceneObject* goal);
    Vec3 nextCorner(Vec3 from);
    void look(InputFrame& frame, Vec3 eyeForward, Vec3 wanted) const;
    void engage(InputFrame& frame, float aimError, float distanceToTarget);
    void walk(InputFrame& frame, Vec3 position, Vec3 heading, Vec3 viewForward);
    void reloadWhenEmpty(InputFrame& frame);
    void switchWhenStuckOnTarget(InputFrame& frame, SceneObject* target);

    long frame_ = 0;
    std::vector<Vec3> corners_;
    std::size_t corner_ = 0;
    SceneObject* routeTarget_ = nullptr;
    long routeFrame_ = -1;
    Vec3 lastPosition_;
    long lastMoveCheck_ = 0;
    int stuckFrames_ = 0;
    float sidestep_ = 1.0f;
    SceneObject* engaged_ = nullptr;
    long engagedSince_ = 0;
    int nextWeaponKey_ = 2;
};
