// The soldier's senses and rifle: what it sees, where it hides, how it shoots.
#include <limits>

#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/services/Soldier.h"

namespace {
// An obstacle lower than this does not hide a crouching soldier; one that
// starts higher than this above his feet is not standing on his ground.
constexpr float kLowestCover = 1.0f;
constexpr float kHighestFoot = 0.5f;
// How far behind the obstacle's far face the soldier crouches.
constexpr float kCoverGap = 0.8f;
// The room a crouching soldier needs at his cover spot.
constexpr float kBodyRadius = 0.35f;
constexpr float kKneeHeight = 0.5f;
constexpr float kHeadHeight = 1.4f;

Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }

bool partOf(const SceneObject& object, const SceneObject& whole) {
    return &object == &whole || object.isDescendantOf(whole);
}
}  // namespace

Vec3 Soldier::eye() const { return object().position() + Vec3::up() * (crouched ? crouchEyeHeight : eyeHeight); }

// Within sight range, inside its field of view until it is alerted (then it
// knows where to look), and with nothing but itself in the way.
bool Soldier::canSeeTarget() const {
    if (!target || dead()) return false;
    const Vec3 from = eye();
    const Vec3 toTarget = target->position() - from;
    if (length(toTarget) > sightRange) return false;
    if (!alerted() && angleBetween(flat(object().forward()), flat(toTarget)) > fieldOfView * 0.5f) return false;
    return lineToTargetClear(from);
}

bool Soldier::lineToTargetClear(Vec3 from) const {
    const Vec3 to = target->position();
    const float length = distance(from, to);
    for (const RayHit& hit : Physics::raycastAll(from, to - from, length, aimMask, QueryTriggers::Ignore)) {
        const SceneObject& what = hit.collider->object();
        if (partOf(what, object())) continue;
        return partOf(what, *target) || partOf(*hit.object(), *target);
    }
    return true;
}

// A spot crouched out of the target's sight: on the far side of a standing
// obstacle, as seen from the target. The nearest obstacle that gives one wins.
bool Soldier::findCover(Vec3& point) const {
    if (!target) return false;
    const Vec3 at = object().position();
    float nearest = std::numeric_limits<float>::infinity();
    bool found = false;
    for (Collider* collider : Physics::overlapSphere(at, coverRadius, aimMask, QueryTriggers::Ignore)) {
        if (collider->attachedBody() || partOf(collider->object(), object()) || partOf(collider->object(), *target))
            continue;
        const Bounds box = collider->bounds();
        if (box.max.y < at.y + kLowestCover || box.min.y > at.y + kHighestFoot) continue;
        Vec3 away = normalize(flat(box.center() - target->position()));
        if (lengthSquared(away) == 0.0f) away = normalize(flat(box.center() - at));
        const Vec3 extents = box.extents();
        const float depth = std::fabs(away.x) * extents.x + std::fabs(away.z) * extents.z;
        Vec3 spot = box.center() + away * (depth + kCoverGap);
        spot.y = at.y;
        const float reach = distance(at, box.closestPoint(at));
        if (reach >= nearest) continue;
        const bool roomy = !Physics::checkCapsule(spot + Vec3::up() * kKneeHeight, spot + Vec3::up() * kHeadHeight,
                                                  kBodyRadius, aimMask, QueryTriggers::Ignore);
        if (!roomy || !coverHides(spot)) continue;
        nearest = reach;
        point = spot;
        found = true;
    }
    return found;
}

bool Soldier::coverHides(Vec3 point) const {
    return target && !lineToTargetClear(point + Vec3::up() * crouchEyeHeight);
}

// One hitscan bullet at the target, scattered by `spread` degrees each way;
// whatever it hits first, bar the soldier himself, gets "Damage".
void Soldier::shoot() {
    Random& random = Random::instance();
    const Vec3 from = eye();
    const Vec3 aim = normalize(target->position() - from);
    Vec3 side = normalize(cross(Vec3::up(), aim));
    if (lengthSquared(side) == 0.0f) side = Vec3::right();
    const Quat scatter = angleAxis(random.range(-spread, spread), Vec3::up()) * angleAxis(random.range(-spread, spread), side);
    const Vec3 direction = scatter * aim;
    ++shotsFired;
    if (AudioSource* gun = object().get<AudioSource>()) gun->playOneShot(shotSound);
    for (const RayHit& hit : Physics::raycastAll(from, direction, range, aimMask, QueryTriggers::Ignore)) {
        if (partOf(hit.collider->object(), object())) continue;
        sendMessage(hit.collider->object(), kDamageMessage, damage);
        break;
    }
}
