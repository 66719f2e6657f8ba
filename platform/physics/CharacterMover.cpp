#include "platform/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsState.h"
#include "platform/base/Log.h"

using namespace physics_detail;

namespace {
// The mover keeps this gap to what it touches, so that it never starts a move inside it.
constexpr float kSkin = 0.01f;
// Standing on the ground, it looks this much further down so as not to lose it between frames.
constexpr float kGroundSnap = 2.0f * kSkin;
// The surface under a contact is probed from this high above it.
constexpr float kProbeHeight = 0.05f;
constexpr float kProbeInset = 0.01f;
constexpr int kSlideIterations = 4;
constexpr int kPushOutIterations = 4;
constexpr float kDeepEnough = 1e-4f;
constexpr float kNoMotion = 1e-12f;

const btVector3 kUp(0, 1, 0);

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The mover's capsule, swept through the world by the passes of a move.
class Sweeper {
public:
    Sweeper(WorldState& ws, const CharacterMover& mover)
        : ws_(ws), shape_(mover.shape().scaled(mover.object().lossyScale())),
          radius_(std::max(shape_.radius, kSkin)),
          capsule_(radius_, std::max(0.0f, shape_.height - 2.0f * radius_)),
          cosSlopeLimit_(std::cos(std::clamp(mover.slopeLimit, 0.0f, 90.0f) * kDeg2Rad)) {
        filter_.skipTriggers = true;
        filter_.skipHitObject = &mover.object();
        filter_.skipStartOverlaps = false;
        filter_.onlyApproaching = true;
    }

    btVector3 centreOf(const SceneObject& o) const { return toBt(o.position() + shape_.center); }
    float feetBelowCentre() const { return std::max(radius_, shape_.height * 0.5f); }

    bool cast(const btVector3& at, const btVector3& motion, SweepHit& hit) {
        if (motion.length2() < kNoMotion) return false;
        return sweep(ws_, capsule_, place(at), place(at + motion), filter_, hit);
    }

    // Moves `at` along `motion` until it meets something, keeping the skin gap.
    bool advance(btVector3& at, const btVector3& motion, SweepHit& hit) {
        if (!cast(at, motion, hit)) {
            at += motion;
            return false;
        }
        const float length = motion.length();
        at += motion / length * std::max(0.0f, hit.fraction * length - kSkin);
        return true;
    }

    // Whether the surface under a contact can be stood on. The face below the
    // contact decides, so that the round edge of a step counts as its top.
    bool standsOn(const SweepHit& contact) {
        if (contact.normal.y() <= 0.0f) return false;
        btVector3 inward(contact.normal.x(), 0, contact.normal.z());
        if (inward.length2() > kNoMotion) inward = -inward.normalized() * kProbeInset;
        const btVector3 from = contact.point + inward + kUp * kProbeHeight;
        SweepHit surface;
        const btVector3 normal = ray(ws_, from, from - kUp * (2.0f * kProbeHeight), filter_, surface) ? surface.normal
                                                                                                        : contact.normal;
        return normal.y() >= cosSlopeLimit_;
    }

    // Out of anything the capsule already overlaps (spawned inside, or pushed in).
    void pushOut(btVector3& at) {
        for (int i = 0; i < kPushOutIterations; ++i) {
            float deepest = kDeepEnough;
            btVector3 away(0, 0, 0);
            overlap(ws_, capsule_, place(at), filter_, [&](ColliderState&, const btManifoldPoint& p, bool probeIsA) {
                if (-p.getDistance() <= deepest) return;
                deepest = -p.getDistance();
                away = probeIsA ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
            });
            if (away.isZero()) return;
            at += away * (deepest + kSkin);
        }
    }

private:
    static btTransform place(const btVector3& at) { return btTransform(btQuaternion::getIdentity(), at); }

    WorldState& ws_;
    ColliderShape shape_;
    float radius_;
    btCapsuleShape capsule_;
    QueryFilter filter_;
    float cosSlopeLimit_;
};

// What one try at a move achieved.
struct Passes {
    btVector3 at;
    MoveHits hits;
    // The lift carried it onto something too steep, or higher than a step.
    bool noStep = false;
};

// Walls stop the horizontal pass; what is left of the motion runs along them.
void slideAlongWalls(Sweeper& sweeper, btVector3& at, btVector3 motion, MoveHits& hits) {
    for (int i = 0; i < kSlideIterations && motion.length2() > kNoMotion; ++i) {
        const btVector3 before = at;
        SweepHit hit;
        if (!sweeper.advance(at, motion, hit)) return;
        hits.sides = true;
        motion -= at - before;
        btVector3 wall(hit.normal.x(), 0, hit.normal.z());
        if (wall.length2() < kNoMotion) return;
        wall.normalize();
        motion -= wall * motion.dot(wall);
        motion.setY(0);
    }
}

// Down until it stands on something, sliding off what is too steep to stand on.
// Ground met above `highestStep` was only reached through the lift.
void settle(Sweeper& sweeper, btVector3& at, float drop, float probe, float highestStep, Passes& result) {
    btVector3 motion = -kUp * probe;
    float unsupported = drop;  // without ground, only the real drop is taken
    for (int i = 0; i < kSlideIterations && motion.length2() > kNoMotion; ++i) {
        SweepHit hit;
        if (!sweeper.cast(at, motion, hit)) {
            at += motion.normalized() * std::min(unsupported, motion.length());
            return;
        }
        const btVector3 before = at;
        const float length = motion.length();
        at += motion / length * std::max(0.0f, hit.fraction * length - kSkin);
        if (hit.point.y() > highestStep) result.noStep = true;
        if (sweeper.standsOn(hit)) {
            result.hits.below = true;
            return;
        }
        result.hits.sides = true;
        result.noStep = true;
        unsupported = std::max(0.0f, unsupported - (at - before).length());
        motion = -kUp * unsupported;
        motion -= hit.normal * motion.dot(hit.normal);
    }
}

// Up (a jump, and the lift that lets it climb a step), along, then down again.
Passes tryMove(Sweeper& sweeper, const btVector3& start, Vec3 motion, float lift, bool standing) {
    Passes result{start, {}, false};
    btVector3& at = result.at;
    const float highestStep = start.y() - sweeper.feetBelowCentre() + lift + kSkin;
    const float rise = std::max(motion.y, 0.0f), fall = std::max(-motion.y, 0.0f);
    SweepHit hit;
    if (sweeper.advance(at, kUp * (rise + lift), hit) && rise > 0.0f) result.hits.above = true;
    const float lifted = std::clamp(at.y() - start.y() - rise, 0.0f, lift);
    slideAlongWalls(sweeper, at, btVector3(motion.x, 0, motion.z), result.hits);
    const float drop = lifted + fall;
    settle(sweeper, at, drop, drop + (standing ? kGroundSnap : 0.0f), highestStep, result);
    return result;
}
}  // namespace

void CharacterMover::describe(ClassBuilder<CharacterMover>& c) {
    c.property("radius", [](const CharacterMover& m) { return m.radius(); }, [](CharacterMover& m, float r) { m.setRadius(r); })
        .property("height", [](const CharacterMover& m) { return m.height(); }, [](CharacterMover& m, float h) { m.setHeight(h); })
        .property("center", [](const CharacterMover& m) { return m.center(); }, [](CharacterMover& m, Vec3 v) { m.setCenter(v); })
        .field("stepOffset", &CharacterMover::stepOffset)
        .field("slopeLimit", &CharacterMover::slopeLimit)
        .op<&CharacterMover::move>("move")
        .op<&CharacterMover::simpleMove>("simpleMove");
}
REGISTER_COMPONENT(CharacterMover);

void CharacterMover::setRadius(float radius) {
    radius_ = radius;
    fieldsChanged();
}

void CharacterMover::setHeight(float height) {
    height_ = height;
    fieldsChanged();
}

void CharacterMover::setCenter(Vec3 center) {
    center_ = center;
    fieldsChanged();
}

ColliderShape CharacterMover::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.axis = 1;
    s.center = center_;
    return s;
}

MoveHits CharacterMover::move(Vec3 motion) {
    if (!finite(motion)) {
        Log::instance().error("CharacterMover on \"" + object().name() + "\": move needs a finite motion");
        return {};
    }
    if (!inWorld()) return {};
    WorldState& ws = worldState();
    ws.catchUp();
    Sweeper sweeper(ws, *this);
    btVector3 start = sweeper.centreOf(object());
    const btVector3 from = start;
    sweeper.pushOut(start);
    const float lift = grounded_ ? std::max(stepOffset, 0.0f) : 0.0f;
    Passes result = tryMove(sweeper, start, motion, lift, grounded_);
    // A lift that only got it onto something too steep or too high was no step: walk into it instead.
    if (lift > 0.0f && result.noStep && result.at.y() > start.y() + kSkin)
        result = tryMove(sweeper, start, motion, 0.0f, grounded_);

    const Vec3 moved = toVec(result.at - from);
    object().setPosition(object().position() + moved);
    ws.placeNow(*this);
    const float dt = Clock::deltaTime();
    velocity_ = dt > 0.0f ? moved / dt : Vec3{};
    grounded_ = result.hits.below;
    lastHits_ = result.hits;
    return result.hits;
}

bool CharacterMover::simpleMove(Vec3 velocity) {
    const float dt = Clock::deltaTime();
    if (grounded_) fallSpeed_ = 0.0f;
    fallSpeed_ += Physics::gravity().y * dt;
    const MoveHits hits = move({velocity.x * dt, fallSpeed_ * dt, velocity.z * dt});
    if (grounded_ || (hits.above && fallSpeed_ > 0.0f)) fallSpeed_ = 0.0f;
    return grounded_;
}
