#pragma once
// A standing capsule that code walks through the world: it collides, slides
// along walls, climbs steps up to `stepOffset`, and stands only on slopes up
// to `slopeLimit`. It is not moved by physics; bodies bump into it, and it
// passes through triggers (which report it).
//
// Scene fields:
//   radius       of the capsule
//   height       cap to cap
//   center       the capsule's middle, from the object's position
//   stepOffset   tallest step climbed without a jump, metres
//   slopeLimit   steepest ground it stands on, degrees
#include "platform/physics/Collider.h"

// Where the last move was stopped.
struct MoveHits {
    bool sides = false;
    bool above = false;
    bool below = false;

    bool any() const { return sides || above || below; }
};

class CharacterMover : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;

    static void describe(ClassBuilder<CharacterMover>& c);
    ColliderShape shape() const override;
    bool movesItself() const override { return true; }

    // Moves by `motion` (metres), stopping at and sliding along what it meets.
    MoveHits move(Vec3 motion);
    // Walks at `velocity` (metres per second, its vertical part ignored) for
    // this frame, falling under gravity. Returns whether it stands on ground.
    bool simpleMove(Vec3 velocity);

    bool grounded() const { return grounded_; }
    // What the last move achieved, per second of the frame.
    Vec3 velocity() const { return velocity_; }
    MoveHits lastHits() const { return lastHits_; }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Vec3 center_{};
    bool grounded_ = false;
    float fallSpeed_ = 0.0f;
    Vec3 velocity_{};
    MoveHits lastHits_;
};
