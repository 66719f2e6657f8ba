#pragma once
// Questions to the physics world: rays, lines, overlaps and sweeps against the
// colliders of chosen layers. Queries see colliders created earlier in the
// frame at once; transforms moved and fields written by code reach them at the
// next frame or physics step, or at once after catchUpWithScene(). They hit
// triggers unless asked to skip them. A ray or sweep that starts inside a
// solid collider does not hit that collider.
#include <limits>
#include <vector>

#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"

class Collider;
class RigidBody;
class SceneObject;

enum class QueryTriggers { Collide, Ignore };

struct RayHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0.0f;
    Collider* collider = nullptr;
    RigidBody* body = nullptr;  // null for a static collider

    // The collider's hit object: its body's object, else its own.
    SceneObject* object() const;
};

class Physics {
public:
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

    // The first hit along the ray; `direction` need not be unit length.
    static bool raycast(Vec3 origin, Vec3 direction, RayHit& hit, float maxDistance = kNoLimit, LayerMask mask = {},
                        QueryTriggers triggers = QueryTriggers::Collide);
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kNoLimit, LayerMask mask = {},
                        QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider the ray crosses, nearest first.
    static std::vector<RayHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kNoLimit,
                                          LayerMask mask = {}, QueryTriggers triggers = QueryTriggers::Collide);
    // The first hit between two points.
    static bool linecast(Vec3 start, Vec3 end, RayHit& hit, LayerMask mask = {},
                         QueryTriggers triggers = QueryTriggers::Collide);
    static bool linecast(Vec3 start, Vec3 end, LayerMask mask = {}, QueryTriggers triggers = QueryTriggers::Collide);

    // Every collider touching the sphere or capsule, in the order they joined the world.
    static std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask = {},
                                                QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> overlapCapsule(Vec3 point0, Vec3 point1, float radius, LayerMask mask = {},
                                                 QueryTriggers triggers = QueryTriggers::Collide);
    // Whether anything touches it; a capsule between two points is free when this is false.
    static bool checkSphere(Vec3 center, float radius, LayerMask mask = {},
                            QueryTriggers triggers = QueryTriggers::Collide);
    static bool checkCapsule(Vec3 point0, Vec3 point1, float radius, LayerMask mask = {},
                             QueryTriggers triggers = QueryTriggers::Collide);

    // The first hit of a sphere or capsule swept along `direction`; the hit's
    // distance is how far the shape travelled.
    static bool sphereCast(Vec3 origin, float radius, Vec3 direction, RayHit& hit, float maxDistance = kNoLimit,
                           LayerMask mask = {}, QueryTriggers triggers = QueryTriggers::Collide);
    static bool capsuleCast(Vec3 point0, Vec3 point1, float radius, Vec3 direction, RayHit& hit,
                            float maxDistance = kNoLimit, LayerMask mask = {},
                            QueryTriggers triggers = QueryTriggers::Collide);

    // (0, -9.81, 0) unless a scene sets another.
    static Vec3 gravity();
    static void setGravity(Vec3 g);
    static void ignoreContacts(Collider& a, Collider& b, bool ignore = true);
    // Moves into the physics world, now, what code moved and changed since the last step or frame.
    static void catchUpWithScene();
};
