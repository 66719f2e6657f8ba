#pragma once
// The self-playing demo: an input source that plays as a person would. It
// looks at the world only as the screen shows it (objects' positions by tag
// and name, what stands in the line of sight, the walkable ground, the
// heads-up texts and bars) and answers with the input service's buttons and
// axes, never by calling a game component:
//   - walks the navigation mesh toward the nearest objective,
//   - turns the view with the look axes, aims and fires at what it can see,
//   - reloads an empty magazine and switches weapons when one is dry or does
//     not bring the target down,
//   - picks up ammunition when it runs short and health when its bar runs
//     low (walked over, or looked at and used with "e"),
//   - picks up hand grenades on its way and throws them at groups,
//   - fetches the rocket launcher for the jeeps, the tank and the helicopter,
//     and sends each rocket where a moving target will be when it gets there,
//   - gets into a car or helicopter when the objective cannot be reached on
//     foot, and flies or drives toward it,
//   - jumps and sidesteps when it is stuck on something,
//   - clicks the level-clear screen's next-level button, level after level.
// Every name it holds is held as a button and as a key, exactly as a
// scenario's `hold` does, so that a recording of its frames replays them.
#include <set>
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
    // One line on what it is up to, for a verbose run.
    const std::string& doing() const { return doing_; }

private:
    // What it is doing besides walking and shooting, a few frames at a time.
    enum class Errand { None, PickUp, Grenade, Board };

    bool clickNextLevel(InputFrame& frame) const;
    SceneObject* nearestObjective(Vec3 from) const;
    void putOffWhenNoCloser(SceneObject* target, Vec3 from, bool seen);
    SceneObject* pickupWanted(Vec3 from, SceneObject* target);
    SceneObject* vehicleWanted(Vec3 from, SceneObject* target);
    bool reachable(Vec3 from, Vec3 to) const;
    bool inSight(Vec3 eye, Vec3 point, SceneObject* target) const;
    void planRoute(Vec3 from, SceneObject* goal);
    Vec3 nextCorner(Vec3 from);
    void look(InputFrame& frame, Vec3 eyeForward, Vec3 wanted) const;
    void engage(InputFrame& frame, float aimError, float distanceToTarget, float range);
    void walk(InputFrame& frame, Vec3 position, Vec3 heading, Vec3 viewForward);
    void keepArmed(InputFrame& frame);
    void switchWhenStuckOnTarget(InputFrame& frame, SceneObject* target);
    bool pickUp(InputFrame& frame, SceneObject* pickup, Vec3 position, Vec3 eye, Vec3 eyeForward);
    bool throwGrenade(InputFrame& frame, SceneObject* target, Vec3 eye, Vec3 eyeForward);
    bool board(InputFrame& frame, SceneObject* vehicle, Vec3 position, Vec3 eye, Vec3 eyeForward);
    void ride(InputFrame& frame, SceneObject* vehicle);
    Vec3 leadFor(Vec3 from, Vec3 aimPoint) const;
    void holdSlot(InputFrame& frame);

    long frame_ = 0;
    std::string doing_;
    std::vector<Vec3> corners_;
    std::size_t corner_ = 0;
    SceneObject* routeTarget_ = nullptr;
    long routeFrame_ = -1;
    Vec3 lastPosition_;
    long lastMoveCheck_ = 0;
    int stuckFrames_ = 0;
    int offAimFrames_ = 0;  // fighting without getting the aim on: it steps away
    float sidestep_ = 1.0f;
    std::string engaged_;
    // A target it cannot get at (no way round, nothing in sight) is left for a while.
    std::string chased_;
    long chasedSince_ = 0;
    float chasedBest_ = 0.0f;
    std::string putOff_;
    long putOffUntil_ = 0;
    long engagedSince_ = 0;

    // The weapon slot it wants in hand (slot 1 holds the grenades once picked
    // up), and what the screen shows in hand since when.
    int wantSlot_ = 0;
    int hand_ = -1;
    long handSince_ = 0;
    bool grenadesCarried_ = false;
    bool grenadesLeft_ = true;
    long lastThrow_ = -100000;
    Vec3 groupCentre_;
    long pullStart_ = -1;

    // The rocket launcher, fetched for targets only rockets count against.
    bool launcherCarried_ = false;
    int launcherSlot_ = 1;

    Errand errand_ = Errand::None;
    std::string errandName_;  // by name: the object may be gone by the next frame
    long errandSince_ = 0;
    long errandFrames_ = 0;   // how long this errand may take: longer for a pickup farther off
    long atReachSince_ = -1;
    std::set<std::string> givenUp_;  // pickups and rides it could not get, left alone

    // A health pickup that did not fill the bar tells it the others will not either.
    float healthAtErrand_ = 0.0f;
    bool healthHelps_ = true;
    std::string scene_;  // a new level starts it afresh

    // The target's aim point a frame ago and how fast it moves, as the eye follows it: a
    // rocket is sent where a moving target will be when it gets there.
    std::string tracked_;
    Vec3 trackedAt_;
    Vec3 trackedVelocity_;

    std::string vehicle_;  // the one it rides, once in
    float takeOffHeight_ = 0.0f;
    Vec3 lastRidePosition_;
};
