#pragma once
// Walks its object along the navigation mesh to a destination, every frame:
// speeding up and slowing down at `acceleration`, turning at `angularSpeed`,
// and stopping `stoppingDistance` short of the end.
//
// Scene fields:
//   speed              metres per second at most
//   angularSpeed       degrees per second of turning towards where it walks
//   acceleration       metres per second per second, up and down
//   stoppingDistance   how far from the destination it stops
//   radius, height     the agent's size (the mesh is baked for one size)
//   autoBraking        slows down to stop at the destination instead of overshooting speed
//   updatePosition     moves its object; without it only nextPosition() moves
//   updateRotation     turns its object towards where it walks
#include <vector>

#include "platform/core/Component.h"

class NavAgent : public Component {
public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool autoBraking = true;
    bool updatePosition = true;
    bool updateRotation = true;

    ~NavAgent() override;
    static void describe(ClassBuilder<NavAgent>& c);

    // Also resumes a stopped agent. The path is found at once when the mesh
    // is ready and the frame's path budget allows, else at a later frame tick
    // in the agent's turn (pathPending() until then); an agent that already
    // has a path keeps following it meanwhile.
    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool pathPending() const { return state_ == State::Pending || repathWanted_; }
    bool hasPath() const { return state_ == State::Following; }
    // The path ends at the nearest reachable point, short of the destination.
    bool pathPartial() const { return hasPath() && partial_; }
    // Along the path: 0 with no destination, infinite while pending or when none was found.
    float remainingDistance() const;
    const std::vector<Vec3>& corners() const { return corners_; }
    // Drops the destination and the path.
    void resetPath();

    void stop();
    void resume();
    bool stopped() const { return stopped_; }

    Vec3 velocity() const { return velocity_; }
    // Where the agent is on the mesh (its object too, with updatePosition).
    Vec3 nextPosition() const { return position_; }
    // Moves the agent to the nearest point of the mesh at once; false when none is near.
    bool warp(Vec3 position);

    void onEnable() override;
    void onDisable() override;
    void onFrameTick() override;
    // Seconds every agent's frame tick took since the last call, counted only while the world profiles.
    static double takeProfiledSeconds();

private:
    enum class State { Idle, Pending, Following, Failed };

    void askForPath();
    void walk();
    void findPath();
    void walk(float dt);
    void turn(float dt);

    State state_ = State::Idle;
    Vec3 destination_{};
    Vec3 position_{};
    std::vector<Vec3> corners_;
    std::size_t nextCorner_ = 0;
    bool partial_ = false;
    bool stopped_ = false;
    bool repathWanted_ = false;
    bool joined_ = false;
    bool reportedLost_ = false;
    float pathSpeed_ = 0.0f;
    Vec3 velocity_{};
};
