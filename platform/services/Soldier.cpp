/*
 * Drives a soldier on two tracks that share state, lastKnownPosition and lastSeen_. The frame tick
 * looks for the target, walks the patrol or turns towards the enemy, and moves the body when there
 * is no agent. An alert on patrol starts fight, a sequence spread over many frames that goes
 * through cover, bursts and waits until the target is lost, then returns to Patrol. Both tracks
 * move through moveTo and standStill, whose moving_ flag tells the tick whether the soldier is
 * walking or free to turn.
 */
#include "platform/services/Soldier.h"

#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"

namespace {
// Closer than this to a point, a soldier is there.
constexpr float kArrival = 0.4f;
// A new goal this far from the last one is worth a new path.
constexpr float kRepathDistance = 0.5f;
// A soldier that cannot reach its cover in this time fights from where it stands.
constexpr double kMostRunSeconds = 6.0;
// A squad member further than this from its place runs to catch up.
constexpr float kFallenBehind = 3.0f;
constexpr float kTurnDegreesPerSecond = 270.0f;
// Crouched, the body collider keeps this share of its standing height.
constexpr float kCrouchedShare = 0.65f;
// How hard a dead soldier's ragdoll is thrown back, metres per second.
constexpr float kKnockDownSpeed = 2.0f;

Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }
}  // namespace

// The names given for state stand in the order of SoldierState, so a value added to the enum needs
// its name at the same place here.
void Soldier::describe(ClassBuilder<Soldier>& c) {
    c.field("hitPoints", &Soldier::hitPoints)
        .field("targetTag", &Soldier::targetTag)
        .field("target", &Soldier::target)
        .field("patrolPoints", &Soldier::patrolPoints)
        .field("patrolWait", &Soldier::patrolWait)
        .field("walkSpeed", &Soldier::walkSpeed)
        .field("runSpeed", &Soldier::runSpeed)
        .field("sightRange", &Soldier::sightRange)
        .field("fieldOfView", &Soldier::fieldOfView)
        .field("eyeHeight", &Soldier::eyeHeight)
        .field("crouchEyeHeight", &Soldier::crouchEyeHeight)
        .field("reactionTime", &Soldier::reactionTime)
        .field("burstShots", &Soldier::burstShots)
        .field("shotInterval", &Soldier::shotInterval)
        .field("coverTime", &Soldier::coverTime)
        .field("damage", &Soldier::damage)
        .field("range", &Soldier::range)
        .field("spread", &Soldier::spread)
        .field("coverRadius", &Soldier::coverRadius)
        .field("forgetTime", &Soldier::forgetTime)
        .field("ragdoll", &Soldier::ragdoll)
        .field("shotSound", &Soldier::shotSound)
        .field("aimMask", &Soldier::aimMask)
        .field("model", &Soldier::model)
        .field("state", &Soldier::state, {"Patrol", "Alert", "TakeCover", "InCover", "Engage", "Dead"})
        .field("crouched", &Soldier::crouched)
        .field("coverPoint", &Soldier::coverPoint)
        .field("lastKnownPosition", &Soldier::lastKnownPosition)
        .field("shotsFired", &Soldier::shotsFired)
        .op<&Soldier::ApplyDamage>(kTakeDamageMessage)
        .op<&Soldier::alert>("alert")
        .op<&Soldier::canSeeTarget>("canSeeTarget");
}
REGISTER_COMPONENT(Soldier);

void Soldier::onFirstTick() {
    // A target set in the scene wins over the tag. The lookup is made once, and while target is
    // empty canSeeTarget returns false.
    if (!target) target = World::get().findByTag(targetTag);
    // The standing size is kept because setCrouched works out both postures from it.
    if (CapsuleCollider* body = object().get<CapsuleCollider>()) {
        standingHeight_ = body->height();
        standingCenter_ = body->center();
    }
    if (model) standingModelScale_ = model->localScale();
}

// Looking comes first: a sighting turns Patrol into Alert, so the patrol step is skipped in that
// same frame. Walking comes last and uses the goal patrol has just set.
void Soldier::onFrameTick() {
    if (dead()) return;
    lookOut();
    if (state == SoldierState::Patrol)
        patrol();
    else if (!moving_)
        faceTarget();
    walkStraight();
}

// ---- What it does -----------------------------------------------------------

void Soldier::lookOut() {
    if (!canSeeTarget()) return;
    lastKnownPosition = target->position();
    lastSeen_ = Clock::time();
    if (state == SoldierState::Patrol) alert(lastKnownPosition);
}

// Also refreshes lastSeen_, so a call from the squad or a hit counts as a sighting and puts off
// lostTarget.
void Soldier::alert(Vec3 targetPosition) {
    if (dead()) return;
    lastKnownPosition = targetPosition;
    lastSeen_ = Clock::time();
    // A soldier already fighting only updates its memory; this keeps a second fight from starting
    // beside the first.
    if (state != SoldierState::Patrol) return;
    state = SoldierState::Alert;
    standStill();
    startSequence(fight());
}

// The fight reads as the target sees it: a moment before it moves, then down
// behind cover, up, a burst, and down again, until it has lost the target.
Sequence Soldier::fight() {
    co_await wait(reactionTime);
    co_await takeCover();
    // Loss is tested once per round, not during it. With the defaults a round in cover lasts about
    // 2.0 + 3 * 0.15 = 2.45 seconds, so the soldier may fight on that much longer.
    while (!lostTarget()) {
        if (state == SoldierState::InCover) {
            setCrouched(true);
            co_await wait(coverTime);
            // It must stand before the burst, since eye() follows crouched and the cover was
            // chosen to block the view from crouching height.
            setCrouched(false);
            co_await burst();
            // The target may have moved round the obstacle, so the spot is tested again after each
            // burst. If no new cover is found the state becomes Engage, and the rest of this fight
            // takes the branch below.
            if (!coverHides(coverPoint)) co_await takeCover();
        } else {
            co_await burst();
            co_await wait(coverTime);
        }
    }
    setCrouched(false);
    state = SoldierState::Patrol;
}

// Ends in InCover or Engage, which is what fight branches on. The sequence only waits for arrival;
// the agent or walkStraight does the moving.
Sequence Soldier::takeCover() {
    Vec3 spot;
    if (!findCover(spot)) {
        state = SoldierState::Engage;
        standStill();
        co_return;
    }
    coverPoint = spot;
    state = SoldierState::TakeCover;
    moveTo(spot, runSpeed);
    const double giveUp = Clock::time() + kMostRunSeconds;
    while (!arrivedAt(spot) && Clock::time() < giveUp) co_await nextFrame();
    standStill();
    state = SoldierState::InCover;
}

// A shot without a view is skipped but its interval still passes, so the rhythm holds. The sight
// test also guarantees the target that shoot dereferences.
Sequence Soldier::burst() {
    for (int shot = 0; shot < burstShots; ++shot) {
        if (canSeeTarget()) {
            lastKnownPosition = target->position();
            lastSeen_ = Clock::time();
            faceTarget();
            shoot();
        }
        co_await wait(shotInterval);
    }
}

bool Soldier::lostTarget() const { return Clock::time() - lastSeen_ > double(forgetTime); }

void Soldier::patrol() {
    // A formation point takes precedence over the round. With the defaults, a member 2 metres
    // behind walks at 2 metres per second and one 3.5 metres behind runs at 5.
    if (formationPoint_) {
        const float behind = length(flat(*formationPoint_ - object().position()));
        if (behind < kArrival)
            standStill();
        else
            moveTo(*formationPoint_, behind > kFallenBehind ? runSpeed : walkSpeed);
        return;
    }
    if (patrolPoints.empty()) return;
    // Brings the index back in range if the list has become shorter: index 4 with 3 points becomes
    // 1. The empty check above must come first, as a modulo by zero is undefined.
    patrolIndex_ %= patrolPoints.size();
    const SceneObject* point = patrolPoints[patrolIndex_].get();
    // An empty entry counts as reached, so the soldier pauses where it is and goes on to the next
    // point.
    if (point && !arrivedAt(point->position())) {
        patrolWaitEnds_ = -1.0;
        moveTo(point->position(), walkSpeed);
        return;
    }
    standStill();
    // A negative value means no pause is running, so the end is set once on arrival and not pushed
    // back every frame.
    if (patrolWaitEnds_ < 0.0) patrolWaitEnds_ = Clock::time() + patrolWait;
    if (Clock::time() < patrolWaitEnds_) return;
    patrolIndex_ = (patrolIndex_ + 1) % patrolPoints.size();
    patrolWaitEnds_ = -1.0;
}

// Turns towards the remembered position, not the live one, so it keeps watching where the target
// was last seen. A frame of 0.02 seconds turns it at most 5.4 degrees.
void Soldier::faceTarget() {
    const Vec3 toTarget = flat(lastKnownPosition - object().position());
    if (lengthSquared(toTarget) == 0.0f) return;
    object().setRotation(
        rotateTowards(object().rotation(), lookRotation(toTarget), kTurnDegreesPerSecond * Clock::deltaTime()));
}

void Soldier::ApplyDamage(float amount) {
    // Further hits in the same frame must not run die again and leave a second ragdoll.
    if (dead()) return;
    hitPoints -= amount;
    if (hitPoints <= 0.0f) {
        die();
        return;
    }
    // A bullet gives the shooter away.
    if (target) alert(target->position());
}

void Soldier::die() {
    // Set first, so that alert, ApplyDamage and canSeeTarget refuse from here on. The sequences
    // are then stopped, or fight could resume and overwrite Dead.
    state = SoldierState::Dead;
    stopSequences();
    standStill();
    object().setTag("Untagged");
    if (ragdoll) knockDown(World::get().instantiate(*ragdoll, object().position(), object().rotation()));
    World::get().destroy(&object());
}

// The body falls away from the shooter rather than balancing on its legs.
void Soldier::knockDown(SceneObject* body) {
    RigidBody* chest = body ? body->getInChildren<RigidBody>() : nullptr;
    if (!chest) return;
    Vec3 away = target ? normalize(flat(object().position() - target->position())) : Vec3::zero();
    // With no target, or one straight above or below, there is no direction away from it, so the
    // body falls backwards.
    if (lengthSquared(away) == 0.0f) away = -object().forward();
    chest->addForce(away * kKnockDownSpeed, ForceMode::VelocityChange);
}

// ---- Legs -------------------------------------------------------------------

NavAgent* Soldier::agent() const { return object().get<NavAgent>(); }

void Soldier::moveTo(Vec3 point, float speed) {
    // Compared with the goal last sent to the agent, not last frame's, so small shifts add up: a
    // point drifting 0.05 metres a frame brings a new path on the eleventh frame. It must be read
    // before moving_ is set.
    const bool newGoal = !moving_ || distance(point, pathGoal_) > kRepathDistance;
    moveGoal_ = point;
    moveSpeed_ = speed;
    moving_ = true;
    NavAgent* legs = agent();
    if (!legs) return;
    // Set before the early return, so a change between walking and running takes effect without a
    // new path.
    legs->speed = speed;
    if (!newGoal && !legs->stopped()) return;
    pathGoal_ = point;
    legs->setDestination(point);
}

void Soldier::standStill() {
    // Besides halting walkStraight, this makes the next moveTo count as a new goal and lets the
    // tick turn to the target.
    moving_ = false;
    if (NavAgent* legs = agent()) legs->stop();
}

bool Soldier::arrivedAt(Vec3 point) const { return length(flat(point - object().position())) < kArrival; }

// Without a navigation agent it walks straight at its goal, facing where it goes.
void Soldier::walkStraight() {
    if (!moving_ || agent()) return;
    const Vec3 at = object().position();
    // The goal is taken at the soldier's own height, so this walk never changes its height.
    const Vec3 goal{moveGoal_.x, at.y, moveGoal_.z};
    object().setPosition(moveTowards(at, goal, moveSpeed_ * Clock::deltaTime()));
    const Vec3 heading = flat(goal - at);
    if (lengthSquared(heading) > 0.0f)
        object().setRotation(
            rotateTowards(object().rotation(), lookRotation(heading), kTurnDegreesPerSecond * Clock::deltaTime()));
}

// What is seen squats with what is hit, so that a player aims at what is there.
void Soldier::setCrouched(bool down) {
    crouched = down;
    if (model) {
        // Starts from the standing scale, so repeated calls do not shrink the model further.
        Vec3 squat = standingModelScale_;
        if (down) squat.y *= kCrouchedShare;
        model->setLocalScale(squat);
    }
    CapsuleCollider* body = object().get<CapsuleCollider>();
    if (!body || standingHeight_ <= 0.0f) return;
    body->setHeight(down ? standingHeight_ * kCrouchedShare : standingHeight_);
    Vec3 center = standingCenter_;
    // Lowering the centre by half the lost height keeps the feet in place: a height of 2.0 becomes
    // 1.3 and the centre drops 0.35. The new height must already be set, as it is read back here.
    center.y -= (standingHeight_ - body->height()) * 0.5f;
    body->setCenter(center);
}
