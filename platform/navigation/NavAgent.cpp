/*
 * Moves an agent over the navigation mesh a frame at a time. A destination sets the agent asking,
 * PathBudget decides in which frame it may query, findPath() fills corners_, and each tick walks
 * along them from nextCorner_. state_ and repathWanted_ carry a request over frames until its turn
 * comes. position_ is the agent's own place on the mesh, read from and written back to the object
 * only while updatePosition is on.
 */
#include "platform/navigation/NavAgent.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/base/Log.h"

namespace {
// Infinite rather than 0, so that a test such as remainingDistance() < 1 does not take an agent
// without a path for one that has arrived.
constexpr float kUnknownDistance = std::numeric_limits<float>::infinity();
// Turning needs a direction; slower than this the agent keeps its heading.
constexpr float kTurningSpeed = 1e-3f;
// How far from the mesh the agent's object may stand and still be put back on it.
constexpr float kStayOnMeshSearch = 1.0f;
// Further than this from where the agent left its object, the object was moved by code.
constexpr float kCarriedOff = 0.5f;
}  // namespace

void NavAgent::describe(ClassBuilder<NavAgent>& c) {
    c.field("speed", &NavAgent::speed)
        .field("angularSpeed", &NavAgent::angularSpeed)
        .field("acceleration", &NavAgent::acceleration)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("autoBraking", &NavAgent::autoBraking)
        .field("updatePosition", &NavAgent::updatePosition)
        .field("updateRotation", &NavAgent::updateRotation)
        .property("stopped", [](const NavAgent& a) { return a.stopped(); },
                  [](NavAgent& a, bool on) { on ? a.stop() : a.resume(); })
        .op<&NavAgent::setDestination>("setDestination")
        .op<&NavAgent::warp>("warp")
        .op<&NavAgent::stop>("stop")
        .op<&NavAgent::resume>("resume")
        .op<&NavAgent::resetPath>("resetPath");
}
REGISTER_COMPONENT(NavAgent);

// The budget queues agents by address, so this one must leave the queue before its memory goes.
// joined_ keeps an agent that was already disabled from being counted out twice.
NavAgent::~NavAgent() {
    NavMesh::instance().pathBudget().forget(this);
    if (joined_) NavMesh::instance().agentLeft();
}

void NavAgent::onEnable() {
    if (!joined_) NavMesh::instance().agentJoined();
    joined_ = true;
    position_ = object().position();
}

// state_ and the corners stay. A request still pending loses its place in the queue and takes a
// new one at the next tick that asks.
void NavAgent::onDisable() {
    NavMesh::instance().pathBudget().forget(this);
    if (joined_) NavMesh::instance().agentLeft();
    joined_ = false;
}

bool NavAgent::setDestination(Vec3 target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
        Log::instance().error("NavAgent on \"" + object().name() + "\": the destination must be a finite point");
        return false;
    }
    // From here until findPath() runs, destination_ is the new target while corners_ may still
    // lead to the old one. A following agent stays in Following so that it keeps moving meanwhile;
    // any other state, Failed included, becomes Pending.
    destination_ = target;
    stopped_ = false;
    if (state_ == State::Following)
        repathWanted_ = true;
    else
        state_ = State::Pending;
    // While a scene is still being built its static colliders may not all exist yet.
    if (NavMesh::instance().baked() || World::get().inFrame()) askForPath();
    return true;
}

// Waits its turn when this frame's path queries are used up.
void NavAgent::askForPath() {
    // When refused, the state is left as it was, so walk() asks again next tick. The asking
    // matters: a place in the queue only gives a turn to an agent that calls request() again.
    if (!NavMesh::instance().pathBudget().request(this)) return;
    repathWanted_ = false;
    findPath();
}

void NavAgent::findPath() {
    NavMesh& mesh = NavMesh::instance();
    mesh.ensureBaked();
    // The object may have moved since the last tick, and the path must start where it stands now.
    if (updatePosition) position_ = object().position();
    const PathResult result = mesh.findPath(position_, destination_, corners_);
    nextCorner_ = 0;
    if (result == PathResult::None) {
        state_ = State::Failed;
        // A failed bake has already logged its own error, so only a missing path on an existing
        // mesh is reported, at most once per agent.
        if (!reportedLost_ && mesh.baked())
            Log::instance().error("NavAgent on \"" + object().name() + "\": no path from its position on the navigation mesh");
        reportedLost_ = true;
        return;
    }
    state_ = State::Following;
    partial_ = result == PathResult::Partial;
}

// Sums the straight pieces from the agent through the corners still ahead: 3 m to the next corner
// and 4 m on to the last give 7. On a partial path this measures to the path's end, not to the
// destination.
float NavAgent::remainingDistance() const {
    switch (state_) {
        case State::Idle: return 0.0f;
        case State::Pending:
        case State::Failed: return kUnknownDistance;
        case State::Following: break;
    }
    float left = 0.0f;
    Vec3 from = position_;
    for (std::size_t i = nextCorner_; i < corners_.size(); ++i) {
        left += distance(from, corners_[i]);
        from = corners_[i];
    }
    return left;
}

void NavAgent::resetPath() {
    NavMesh::instance().pathBudget().forget(this);
    repathWanted_ = false;
    state_ = State::Idle;
    corners_.clear();
    nextCorner_ = 0;
    pathSpeed_ = 0.0f;
    velocity_ = {};
}

void NavAgent::stop() {
    stopped_ = true;
    pathSpeed_ = 0.0f;
    velocity_ = {};
}

void NavAgent::resume() { stopped_ = false; }

bool NavAgent::warp(Vec3 position) {
    NavMesh& mesh = NavMesh::instance();
    mesh.ensureBaked();
    Vec3 onMesh;
    if (!mesh.nearestPoint(position, onMesh)) return false;
    position_ = onMesh;
    if (updatePosition) object().setPosition(onMesh);
    pathSpeed_ = 0.0f;
    velocity_ = {};
    // The old corners start from the old place, so a path is asked for again from the new one.
    // Idle and Failed agents have nothing to renew.
    if (state_ == State::Following || state_ == State::Pending) setDestination(destination_);
    return true;
}

namespace {
// Shared by all agents; takeProfiledSeconds() hands over the sum and starts it again from zero.
double profiledSeconds = 0.0;
}

double NavAgent::takeProfiledSeconds() {
    const double seconds = profiledSeconds;
    profiledSeconds = 0.0;
    return seconds;
}

void NavAgent::onFrameTick() {
    if (!World::get().profiling()) {
        walk();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    walk();
    profiledSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void NavAgent::walk() {
    const float dt = Clock::deltaTime();
    // The velocity below is a distance divided by dt, so a frame in which no time passes must end
    // here.
    if (dt <= 0.0f) return;
    if (updatePosition) {
        // Code that carried the object off finds it a new path from where it is.
        const Vec3 at = object().position();
        // Pending makes the agent stand until a path from the new place is found. Smaller shifts,
        // such as a push by 0.3 m, keep the path and are simply walked on from.
        if (state_ == State::Following && distance(at, position_) > kCarriedOff) state_ = State::Pending;
        position_ = at;
    }
    if (state_ == State::Pending || repathWanted_) askForPath();
    if (state_ != State::Following || stopped_) {
        velocity_ = {};
        return;
    }
    walk(dt);
    if (updatePosition) object().setPosition(position_);
    if (updateRotation) turn(dt);
}

// Along the corners at a speed that rises and falls with the acceleration,
// braking so that it comes to rest where it should stop.
void NavAgent::walk(float dt) {
    const float left = remainingDistance();
    float wanted = left <= stoppingDistance ? 0.0f : speed;
    // The speed from which constant braking ends exactly at the stopping point, v = sqrt(2ad).
    // With acceleration 8 and 0.25 m to go that is 2 m/s; from 3.5 m/s braking starts about 0.77 m
    // before the stop.
    if (autoBraking && wanted > 0.0f)
        wanted = std::fmin(wanted, std::sqrt(2.0f * acceleration * (left - stoppingDistance)));
    pathSpeed_ = moveTowards(pathSpeed_, wanted, acceleration * dt);
    const Vec3 start = position_;
    // The cap keeps a long frame, or an agent without autoBraking, from walking past the stopping
    // point.
    float travel = std::fmin(pathSpeed_ * dt, std::fmax(0.0f, left - stoppingDistance));
    // One frame may pass several corners: with 0.5 m to travel and a corner 0.2 m away, the other
    // 0.3 m goes towards the next. A corner at zero distance takes the first branch, so the
    // division never sees a zero toCorner.
    while (travel > 0.0f && nextCorner_ < corners_.size()) {
        const Vec3 corner = corners_[nextCorner_];
        const float toCorner = distance(position_, corner);
        if (toCorner <= travel) {
            position_ = corner;
            travel -= toCorner;
            ++nextCorner_;
        } else {
            position_ += (corner - position_) * (travel / toCorner);
            travel = 0.0f;
        }
    }
    velocity_ = (position_ - start) / dt;
    // Straight lines between corners cut through hills; the mesh gives the ground's height.
    Vec3 onMesh;
    // Only the height is taken from the mesh; x and z stay on the path. With no mesh in reach the
    // height along the straight line stands.
    if (NavMesh::instance().nearestPoint(position_, onMesh, kStayOnMeshSearch)) position_.y = onMesh.y;
}

void NavAgent::turn(float dt) {
    // Height is left out so that the object does not tilt on slopes. At 120 degrees per second a
    // frame of 0.02 s turns it by 2.4 degrees at most.
    const Vec3 heading{velocity_.x, 0.0f, velocity_.z};
    if (length(heading) < kTurningSpeed) return;
    const Quat facing = lookRotation(heading);
    object().setRotation(rotateTowards(object().rotation(), facing, angularSpeed * dt));
}
