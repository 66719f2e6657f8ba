/*
 * Runs the zombie as sequences that await one another: the first tick starts Patrol, Patrol awaits
 * AttackPlayer, and that awaits Attack or SearchPlayer. A caller stays suspended until its callee
 * returns, and then carries on in its own loop. CanSeeTarget is the test that passes control down
 * and back up, while MoveTowards and RotateTowards do one frame's worth of motion per call.
 * Headings are worked out on the horizontal plane, but ranges are measured in full 3D.
 */
#include "enemies/AIzombie.h"

#include "enemies/AutoWayPoint.h"
#include "flow/GameNames.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Physics.h"

namespace {
constexpr const char* kIdleClip = "Idle";
constexpr const char* kStrikeClip = "Fury";
constexpr float kGiveUpRangeFactor = 3.0f;
constexpr float kAfterStrikeSeconds = 0.2f;
constexpr float kSearchSeconds = 10.0f;
constexpr float kArrivedDistance = 0.5f;
constexpr float kTurnOnlyMinimum = 0.1f;
constexpr float kNoScore = -10.0f;

// Drops pitch and roll, so the zombie stays upright whatever it turns towards.
Quat headingOnly(Quat rotation) { return fromEuler({0.0f, toEuler(rotation).y, 0.0f}); }
}  // namespace

void AIzombie::describe(ClassBuilder<AIzombie>& c) {
    c.field("speed", &AIzombie::speed)
        .field("rotationSpeed", &AIzombie::rotationSpeed)
        .field("shootRange", &AIzombie::shootRange)
        .field("attackRange", &AIzombie::attackRange)
        .field("shootAngle", &AIzombie::shootAngle)
        .field("dontComeCloserRange", &AIzombie::dontComeCloserRange)
        .field("delayHitTime", &AIzombie::delayHitTime)
        .field("pickNextWaypointDistance", &AIzombie::pickNextWaypointDistance)
        .field("target", &AIzombie::target)
        .field("HitDistance", &AIzombie::HitDistance)
        .field("damage", &AIzombie::damage)
        .field("attack", &AIzombie::attack)
        .field("lastShot", &AIzombie::lastShot)
        .field("walkSpeed", &AIzombie::walkSpeed)
        .field("anim", &AIzombie::anim)
        .op<&AIzombie::Patrol>("Patrol")
        .op<&AIzombie::AttackPlayer>(SelfCall::AttackPlayer)
        .op<&AIzombie::Attack>(SelfCall::Attack)
        .op<&AIzombie::SearchPlayer>(SelfCall::SearchPlayer)
        .op<&AIzombie::CanSeeTarget>("CanSeeTarget")
        .op<&AIzombie::MoveTowards>("MoveTowards")
        .op<&AIzombie::RotateTowards>("RotateTowards");
}
REGISTER_COMPONENT(AIzombie);

void AIzombie::onFirstTick() {
    // A target set in the scene takes precedence over the tag lookup.
    if (!target) target = World::get().findByTag(Tag::Player);
    startSequence(Patrol());
}

// Switching the behaviour off ends whichever sequence was moving the zombie.
void AIzombie::onDisable() { stopSequences(); }

Sequence AIzombie::Patrol() {
    // The scene needs an active waypoint less than 1000 units away: on null the loop below does
    // not run, and the hunt is started from inside it.
    AutoWayPoint* current = AutoWayPoint::FindClosest(object().position());
    // Held as a Ref because the waypoint can be destroyed while the sequence is suspended.
    Ref<AutoWayPoint> waypoint(current);
    while (waypoint) {
        // Copied before the next pick, so the frame that picks a new waypoint still walks towards
        // the old one. The copy also stays usable if the waypoint disappears during AttackPlayer.
        const Vec3 destination = waypoint->object().position();
        if (distance(destination, object().position()) < pickNextWaypointDistance)
            waypoint = PickNextWaypoint(waypoint.get());
        if (CanSeeTarget()) co_await AttackPlayer();
        MoveTowards(destination);
        co_await nextFrame();
        // A waypoint removed under the zombie: carry on from the nearest one left.
        if (!waypoint) waypoint = AutoWayPoint::FindClosest(object().position());
    }
}

Sequence AIzombie::AttackPlayer() {
    if (!target) co_return;
    // Gives SearchPlayer somewhere to go even if the first sight test in the loop fails.
    Vec3 lastVisiblePlayerPosition = target->position();
    while (true) {
        // Tested on every pass, since the target can vanish during the waits below.
        if (!target) co_return;
        if (CanSeeTarget()) {
            const float d = distance(object().position(), target->position());
            // The default shootRange of 15 puts this limit at 45, past the default sight distance
            // of 30, so with those values it is lost sight that ends a chase.
            if (d > shootRange * kGiveUpRangeFactor) co_return;
            lastVisiblePlayerPosition = target->position();
            if (d > dontComeCloserRange)
                MoveTowards(lastVisiblePlayerPosition);
            else
                RotateTowards(lastVisiblePlayerPosition);
            // Measured after the turn above, so this frame's turning already counts. HitDistance
            // defaults to 0, which no distance is below, so strikes need a value from the scene.
            const float angle = angleBetween(object().forward(), flatDirectionTo(lastVisiblePlayerPosition));
            if (d < HitDistance && angle < shootAngle) co_await Attack();
        } else {
            co_await SearchPlayer(lastVisiblePlayerPosition);
            // SearchPlayer returns both on a sighting and when its time is up; looking again tells
            // the two apart.
            if (!CanSeeTarget()) co_return;
        }
        co_await nextFrame();
    }
}

// The damage lands delayHitTime after the strike starts, wherever the player is by then.
Sequence AIzombie::Attack() {
    if (AnimationPlayer* player = anim ? anim->get<AnimationPlayer>() : nullptr) player->rewind(kStrikeClip);
    co_await wait(delayHitTime);
    // The target may have gone during the delay, so it is tested again.
    if (target) sendMessage(*target, Message::PlayerDamage, damage, Receiver::Required);
    // With the default delay a strike takes 0.35 + 0.2 = 0.55 s, during which no new move or turn
    // is issued.
    co_await wait(kAfterStrikeSeconds);
}

Sequence AIzombie::SearchPlayer(Vec3 position) {
    float timeLeft = kSearchSeconds;
    do {
        MoveTowards(position);
        if (CanSeeTarget()) co_return;
        // Reaching the spot does not end the search: MoveTowards then just idles until the target
        // is seen or the 10 s run out.
        timeLeft -= Clock::deltaTime();
        co_await nextFrame();
    } while (timeLeft > 0.0f);
}

bool AIzombie::CanSeeTarget() const {
    if (!target) return false;
    const Vec3 from = object().position();
    const Vec3 to = target->position();
    if (distance(from, to) > attackRange) return false;
    RayHit hit;
    // A line that hits nothing counts as not seen. The cast has to end on the target's own object,
    // so the target needs a collider there, and whatever is hit first hides it.
    if (!Physics::linecast(from, to, hit)) return false;
    return hit.object() == target.get();
}

void AIzombie::MoveTowards(Vec3 position) {
    const Vec3 direction = flatDirectionTo(position);
    // Besides stopping the walk, this keeps a near-zero direction away from the look rotation and
    // the normalize below.
    if (length(direction) < kArrivedDistance) {
        crossFade(kIdleClip);
        return;
    }
    turnAlong(direction);
    // Slows while still facing away, stands while more than 90 degrees off.
    const Vec3 forward = object().forward();
    // The dot product is the cosine of the angle still to turn: 60 degrees off gives 0.5, so 1.5
    // of the default speed 3. The clamp keeps a negative value from walking the zombie backwards.
    const float speedFactor = clamp01(dot(forward, normalize(direction)));
    if (CharacterMover* mover = object().get<CharacterMover>()) mover->simpleMove(forward * speed * speedFactor);
}

void AIzombie::RotateTowards(Vec3 position) {
    const Vec3 direction = flatDirectionTo(position);
    if (length(direction) < kTurnOnlyMinimum) return;
    turnAlong(direction);
}

// The waypoint most nearly straight ahead; a waypoint at the zombie's own
// position has no direction and scores 0.
AutoWayPoint* AIzombie::PickNextWaypoint(AutoWayPoint* currentWaypoint) const {
    const Vec3 forward = object().forward();
    // With no other waypoint linked, the current one is returned, so Patrol does not lose its
    // place at a dead end.
    AutoWayPoint* best = currentWaypoint;
    // Scores are cosines from -1 to 1, so starting at -10 lets even a waypoint straight behind win
    // when it is the only choice.
    float bestScore = kNoScore;
    for (AutoWayPoint* point : currentWaypoint->connectedWaypoints()) {
        const float score = dot(forward, normalize(point->object().position() - object().position()));
        if (score > bestScore && point != currentWaypoint) {
            best = point;
            bestScore = score;
        }
    }
    return best;
}

Vec3 AIzombie::flatDirectionTo(Vec3 position) const {
    Vec3 direction = position - object().position();
    direction.y = 0.0f;
    return direction;
}

void AIzombie::turnAlong(Vec3 direction) {
    // The default 5 and a 0.02 s frame cover a tenth of the remaining turn.
    const Quat turned = slerp(object().rotation(), lookRotation(direction), rotationSpeed * Clock::deltaTime());
    object().setRotation(headingOnly(turned));
}

void AIzombie::crossFade(const char* clip) {
    if (AnimationPlayer* player = anim ? anim->get<AnimationPlayer>() : nullptr) player->crossFade(clip);
}
