/*
 * Answers rays, sweeps and overlap tests against the Bullet world. The public calls build a filter
 * and, where needed, a probe shape; the helpers bring the world up to date with catchUp() and run
 * Bullet's test with a collector callback. Collectors filter twice: mayPass() on a whole collision
 * object before the narrow test, then passes() on the one collider that was hit. Casts return
 * fractions of the path, which are turned into metres along the normalized direction. The lower
 * sweep(), ray() and overlap() take a WorldState and leave catching up to their caller.
 */
#include "platform/physics/Physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsState.h"
#include "platform/base/Log.h"

using namespace physics_detail;

namespace physics_detail {
namespace {
// Probes of no size would find nothing; they are given this radius instead.
constexpr float kSmallestProbe = 1e-4f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A normal is a direction, so only the rotation of the object's transform is applied, not its
// position.
btVector3 worldNormal(const btCollisionObject* object, const btVector3& normal, bool inWorldSpace) {
    return inWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
}

// For a compound shape Bullet reports the child's index in m_triangleIndex. The -1 tells
// colliderOf() that there is no such index.
int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Static meshes and terrains are surfaces, hit from either side; everything else has an inside.
bool isSolid(const ColliderState& c) {
    // A mesh on a body is not standalone; it collides as a convex hull and therefore counts as
    // solid.
    return !(c.standalone && (c.built.kind == ShapeKind::Mesh || c.built.kind == ShapeKind::Terrain));
}

// Ray hits filtered collider by collider, since a body's parts may lie on different layers.
class RayCollector : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const WorldState& ws, const QueryFilter& filter, bool all, const btVector3& direction)
        : ws_(ws), filter_(filter), all_(all), direction_(direction) {
        // The finer convex cast: the default one misses round shapes by millimetres.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // Replaces Bullet's own group and mask test. It can only rule out whole objects; the exact
    // decision waits for addSingleResult().
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ws_.mayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderState* c = ws_.colliderOf(r.m_collisionObject, childIndexOf(r.m_localShapeInfo));
        // Returning the current closest fraction leaves the search as it was, so a collider that
        // is filtered out does not hide the one behind it.
        if (!c || !ws_.passes(*c, filter_)) return m_closestHitFraction;
        const Found found{r.m_hitFraction, worldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace), c};
        // A ray that starts inside a solid shape leaves it rather than hitting it.
        if (r.m_hitFraction <= 0.0f || (found.normal.dot(direction_) > 0.0f && isSolid(*c)))
            return m_closestHitFraction;
        if (all_) {
            // One hit per collider: the nearest, as a mesh may be crossed more than once.
            auto [it, fresh] = nearest.try_emplace(c->serial, found);
            if (!fresh && found.fraction < it->second.fraction) it->second = found;
            m_collisionObject = r.m_collisionObject;
            // The closest fraction stays at 1, so the ray runs on to its end. Lowering it here
            // would cut off colliders farther away.
            return m_closestHitFraction;
        }
        // Lowering the fraction shortens the rest of the search, and Bullet then skips whatever
        // lies beyond this hit.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        closest = found;
        return r.m_hitFraction;
    }

    struct Found {
        float fraction = 1.0f;
        btVector3 normal{0, 0, 0};
        ColliderState* collider = nullptr;
    };
    Found closest;                           // a single ray: the nearest hit, no allocation
    std::map<std::uint64_t, Found> nearest;  // every collider's nearest, for a ray that wants all

private:
    const WorldState& ws_;
    // Held by reference, so the filter has to outlive the collector.
    const QueryFilter& filter_;
    bool all_;
    // Not normalized, as only the sign of its dot product with a normal is used.
    btVector3 direction_;
};

// Keeps the nearest accepted hit of a convex shape moved along a straight path.
class SweepCollector : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCollector(const WorldState& ws, const QueryFilter& filter) : ws_(ws), filter_(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ws_.mayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        ColliderState* c = ws_.colliderOf(r.m_hitCollisionObject, childIndexOf(r.m_localShapeInfo));
        if (!c || !ws_.passes(*c, filter_)) return m_closestHitFraction;
        const btVector3 normal = worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        // A fraction of 0 means that the shape touched this collider where it started. Dropping
        // the hit lets the sweep go on to what it meets later.
        if (filter_.skipStartOverlaps && r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        // Moving down onto a floor with normal (0, 1, 0) gives a negative product and counts.
        // Moving along that floor gives 0 and is dropped, as is moving away from it.
        if (filter_.onlyApproaching && normal.dot(filter_.direction) >= 0.0f) return m_closestHitFraction;
        // On a tie the first hit stays. The fraction starts at 1, so without the collider test a
        // first hit at the very end of the path would be lost.
        if (r.m_hitFraction >= m_closestHitFraction && hit.collider) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        // Bullet gives this point in world space in spite of the name, so it needs no transform.
        hit = {r.m_hitFraction, r.m_hitPointLocal, normal, c};
        return r.m_hitFraction;
    }

    SweepHit hit;

private:
    const WorldState& ws_;
    const QueryFilter& filter_;
};

class OverlapCollector : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCollector(const WorldState& ws, const btCollisionObject& probe, const QueryFilter& filter,
                     const OverlapVisitor& visit)
        : ws_(ws), probe_(probe), filter_(filter), visit_(visit) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ws_.mayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter_);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet may pass the pair in either order, so the probe is found by address. The visitor
        // is told which side it was, since the contact point's data depends on that order.
        const bool probeIsA = w0->getCollisionObject() == &probe_;
        ColliderState* c = ws_.colliderOf(probeIsA ? w1 : w0);
        // Contact points may also be reported for shapes that are near but still apart, with a
        // positive distance; those are left out. One collider can be visited several times, once
        // per point.
        if (c && ws_.passes(*c, filter_) && point.getDistance() <= 0.0f) visit_(*c, point, probeIsA);
        return 0.0f;
    }

private:
    const WorldState& ws_;
    const btCollisionObject& probe_;
    const QueryFilter& filter_;
    const OverlapVisitor& visit_;
};

QueryFilter filterFor(LayerMask mask, QueryTriggers triggers) {
    QueryFilter f;
    f.mask = mask;
    f.skipTriggers = triggers == QueryTriggers::Ignore;
    return f;
}

RayHit toRayHit(const ColliderState& c, Vec3 point, Vec3 normal, float distance) {
    return {point, normalize(normal), distance, c.collider, c.body ? c.body->component : nullptr};
}

// The capsule between two points, as the library's y capsule turned onto the segment.
struct CapsuleProbe {
    btCapsuleShape shape;
    btTransform pose;
    // Bullet's capsule height is the distance between the cap centres: points one metre apart with
    // radius 0.5 make a capsule 2 metres tall. Equal points give no direction to turn to, so the
    // pose stays unrotated and the shape is a sphere.
    CapsuleProbe(Vec3 p0, Vec3 p1, float radius)
        : shape(std::max(radius, kSmallestProbe), distance(p0, p1)),
          pose(toBt(p0 == p1 ? Quat::identity() : fromToRotation(Vec3::up(), p1 - p0)), toBt((p0 + p1) * 0.5f)) {}
};

// `all` collects every collider's nearest hit into `hits`; otherwise only the
// nearest goes to `nearestHit`, without touching the heap.
bool castRay(Vec3 origin, Vec3 direction, float maxDistance, const QueryFilter& filter, bool all,
             std::vector<RayHit>& hits, RayHit* nearestHit = nullptr) {
    // An infinite `maxDistance` is allowed, as it is shortened below; only NaN is refused.
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance)) {
        Log::instance().error("ray query: origin and direction must be finite vectors");
        return false;
    }
    const Vec3 dir = normalize(direction);
    // A zero direction or a distance of 0 or less is a miss without a log line, so a linecast
    // between two equal points returns false. The negated comparison would also catch NaN.
    if (dir == Vec3::zero() || !(maxDistance > 0.0f)) return false;
    WorldState& ws = worldState();
    // Has to come before reachFrom() and the test, as both read the world.
    ws.catchUp();
    const btVector3 from = toBt(origin);
    // Bullet needs an end point with finite coordinates, so the distance is cut to what
    // reachFrom() gives. Fractions are then parts of `reach`, not of `maxDistance`: with a reach
    // of 40, a fraction of 0.25 is 10 metres.
    const float reach = std::min(maxDistance, ws.reachFrom(from));
    const btVector3 to = toBt(origin + dir * reach);
    RayCollector collector(ws, filter, all, to - from);
    ws.world->rayTest(from, to, collector);
    // In this mode `nearestHit` must not be null. It is left untouched on a miss, and `hits` is
    // not used.
    if (!all) {
        if (!collector.closest.collider) return false;
        const float travelled = collector.closest.fraction * reach;
        *nearestHit = toRayHit(*collector.closest.collider, origin + dir * travelled, toVec(collector.closest.normal), travelled);
        return true;
    }
    for (auto& [serial, found] : collector.nearest) {
        const float travelled = found.fraction * reach;
        hits.push_back(toRayHit(*found.collider, origin + dir * travelled, toVec(found.normal), travelled));
    }
    // The map is walked in order of serial, and the stable sort keeps that order for equal
    // distances, so ties come out in a fixed order.
    std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return !hits.empty();
}

bool castShape(const btConvexShape& shape, const btTransform& start, Vec3 direction, float maxDistance,
               const QueryFilter& filter, RayHit& hit) {
    if (!finite(toVec(start.getOrigin())) || !finite(direction) || std::isnan(maxDistance)) {
        Log::instance().error("sweep query: positions and direction must be finite vectors");
        return false;
    }
    const Vec3 dir = normalize(direction);
    if (dir == Vec3::zero() || !(maxDistance > 0.0f)) return false;
    WorldState& ws = worldState();
    ws.catchUp();
    const float reach = std::min(maxDistance, ws.reachFrom(start.getOrigin()));
    btTransform end = start;
    end.setOrigin(start.getOrigin() + toBt(dir * reach));
    SweepHit found;
    if (!sweep(ws, shape, start, end, filter, found)) return false;
    // The distance is how far the shape travelled before touching, not how far the hit point lies
    // from its start. A sphere of radius 1 cast at a wall 5 metres from its centre reports 4.
    hit = toRayHit(*found.collider, toVec(found.point), toVec(found.normal), found.fraction * reach);
    return true;
}

// The map is keyed by serial, so a collider with several contact points is listed once, and the
// list comes out in serial order. With `firstOnly` it holds at most one collider, the first one
// reported, though the contact test still runs to its end.
std::vector<Collider*> overlapping(btCollisionShape& shape, const btTransform& at, const QueryFilter& filter,
                                   bool firstOnly) {
    std::map<std::uint64_t, Collider*> found;
    worldState().catchUp();
    overlap(worldState(), shape, at, filter, [&](ColliderState& c, const btManifoldPoint&, bool) {
        if (!firstOnly || found.empty()) found.emplace(c.serial, c.collider);
    });
    std::vector<Collider*> list;
    for (auto& [serial, c] : found) list.push_back(c);
    return list;
}
}  // namespace

bool sweep(WorldState& ws, const btConvexShape& shape, const btTransform& from, const btTransform& to,
           const QueryFilter& filter, SweepHit& hit) {
    // The caller's filter is copied because the collector's `onlyApproaching` test needs the
    // direction of this very sweep; a direction set by the caller is overwritten. `hit` is written
    // only when something was found.
    QueryFilter withDirection = filter;
    withDirection.direction = to.getOrigin() - from.getOrigin();
    SweepCollector collector(ws, withDirection);
    ws.world->convexSweepTest(&shape, from, to, collector, 0.0f);
    if (!collector.hit.collider) return false;
    hit = collector.hit;
    return true;
}

// Unlike castRay(), this takes both end points as they are, with no check for finite values and no
// limit on the length. The hit's fraction refers to the whole segment from `from` to `to`.
bool ray(WorldState& ws, const btVector3& from, const btVector3& to, const QueryFilter& filter, SweepHit& hit) {
    RayCollector collector(ws, filter, false, to - from);
    ws.world->rayTest(from, to, collector);
    if (!collector.closest.collider) return false;
    const auto& found = collector.closest;
    hit = {found.fraction, from.lerp(to, found.fraction), found.normal.normalized(), found.collider};
    return true;
}

void overlap(WorldState& ws, btCollisionShape& shape, const btTransform& at, const QueryFilter& filter,
             const OverlapVisitor& visit) {
    // The probe is never added to the world; it lives for this one test. It does not own the
    // shape, which stays with the caller.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(at);
    OverlapCollector collector(ws, probe, filter, visit);
    ws.world->contactTest(&probe, collector);
}

}  // namespace physics_detail

// A RayHit without a collider, such as one that no query has filled, gives null.
SceneObject* RayHit::object() const { return collider ? &collider->hitObject() : nullptr; }

bool Physics::raycast(Vec3 origin, Vec3 direction, RayHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    // Only fills the parameter for the list of all hits; an empty vector costs no allocation.
    std::vector<RayHit> none;
    return castRay(origin, direction, maxDistance, filterFor(mask, triggers), false, none, &hit);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers) {
    RayHit ignored;
    return raycast(origin, direction, ignored, maxDistance, mask, triggers);
}

std::vector<RayHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                        QueryTriggers triggers) {
    std::vector<RayHit> hits;
    castRay(origin, direction, maxDistance, filterFor(mask, triggers), true, hits);
    return hits;
}

bool Physics::linecast(Vec3 start, Vec3 end, RayHit& hit, LayerMask mask, QueryTriggers triggers) {
    // The difference serves only as a direction, since castRay() normalizes it, so the length has
    // to be passed separately to stop the ray at `end`.
    return raycast(start, end - start, hit, distance(start, end), mask, triggers);
}

bool Physics::linecast(Vec3 start, Vec3 end, LayerMask mask, QueryTriggers triggers) {
    RayHit ignored;
    return linecast(start, end, ignored, mask, triggers);
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
    btSphereShape sphere(std::max(radius, kSmallestProbe));
    // The final false asks for every collider; checkSphere() passes true, as one is enough for its
    // answer.
    return overlapping(sphere, btTransform(btQuaternion::getIdentity(), toBt(center)), filterFor(mask, triggers), false);
}

std::vector<Collider*> Physics::overlapCapsule(Vec3 point0, Vec3 point1, float radius, LayerMask mask,
                                               QueryTriggers triggers) {
    CapsuleProbe probe(point0, point1, radius);
    return overlapping(probe.shape, probe.pose, filterFor(mask, triggers), false);
}

bool Physics::checkSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
    btSphereShape sphere(std::max(radius, kSmallestProbe));
    return !overlapping(sphere, btTransform(btQuaternion::getIdentity(), toBt(center)), filterFor(mask, triggers), true)
                .empty();
}

bool Physics::checkCapsule(Vec3 point0, Vec3 point1, float radius, LayerMask mask, QueryTriggers triggers) {
    CapsuleProbe probe(point0, point1, radius);
    return !overlapping(probe.shape, probe.pose, filterFor(mask, triggers), true).empty();
}

bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, RayHit& hit, float maxDistance, LayerMask mask,
                         QueryTriggers triggers) {
    btSphereShape sphere(std::max(radius, kSmallestProbe));
    return castShape(sphere, btTransform(btQuaternion::getIdentity(), toBt(origin)), direction, maxDistance,
                     filterFor(mask, triggers), hit);
}

bool Physics::capsuleCast(Vec3 point0, Vec3 point1, float radius, Vec3 direction, RayHit& hit, float maxDistance,
                          LayerMask mask, QueryTriggers triggers) {
    // The two points are the centres of the end caps at the start of the cast, and the capsule
    // keeps its orientation on the way.
    CapsuleProbe probe(point0, point1, radius);
    return castShape(probe.shape, probe.pose, direction, maxDistance, filterFor(mask, triggers), hit);
}

Vec3 Physics::gravity() { return PhysicsWorld::instance().gravity(); }

void Physics::setGravity(Vec3 g) { PhysicsWorld::instance().setGravity(g); }

void Physics::ignoreContacts(Collider& a, Collider& b, bool ignore) { a.ignoreContactsWith(b, ignore); }

// Calls flush() directly, where the queries above go through catchUp().
void Physics::catchUpWithScene() { worldState().flush(); }
