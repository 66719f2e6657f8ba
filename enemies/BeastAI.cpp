/*
 * Each physics tick measures the distance to the target once and hands it to either the chase or
 * the idle step, then adds the beast's own gravity. Contact callbacks set the ground flag between
 * ticks, and walking needs it for its animation and footsteps. Attacks and footsteps run as timed
 * sequences beside the tick, each holding a flag so that a second one cannot overlap it. Damage
 * arrives as a message, and the killing hit schedules the death, which swaps the beast for its
 * corpse.
 */
#include "enemies/BeastAI.h"

#include "flow/GameNames.h"
#include "hud/ScoreManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/Contact.h"
#include "platform/physics/RigidBody.h"

namespace {
constexpr int kSlowestStride = 3;
constexpr int kFastestStride = 5;
// Separate from the scene field attackRange: widening that field starts attacks from further off
// but does not lengthen the bite.
constexpr float kBiteReach = 1.5f;
constexpr Vec3 kLeapForce{0.0f, 30000.0f, 40000.0f};   // up and forward, in the beast's axes
constexpr Vec3 kRecoilForce{0.0f, 2000.0f, -10000.0f};  // up and back
constexpr int kAttackLayer = 2;
constexpr int kHitLayer = 1;
constexpr int kKillPoints = 10;
constexpr float kFullVolume = 1.0f;

// Drops pitch and roll, so a target standing higher or lower cannot tilt the beast.
Quat headingOnly(Quat rotation) { return fromEuler({0.0f, toEuler(rotation).y, 0.0f}); }

// A silent source would divide by zero; it plays at its own level instead.
float fullVolumeScale(float sourceVolume) { return sourceVolume > 0.0f ? kFullVolume / sourceVolume : kFullVolume; }
}  // namespace

void BeastAI::describe(ClassBuilder<BeastAI>& c) {
    c.field("target", &BeastAI::target)
        .field("moveSpeed", &BeastAI::moveSpeed)
        .field("rotationSpeed", &BeastAI::rotationSpeed)
        .field("attackRange", &BeastAI::attackRange)
        .field("chaseRange", &BeastAI::chaseRange)
        .field("giveUpRange", &BeastAI::giveUpRange)
        .field("attackRepeatTime", &BeastAI::attackRepeatTime)
        .field("anim", &BeastAI::anim)
        .field("dontComeCloserRange", &BeastAI::dontComeCloserRange)
        .field("maxDamage", &BeastAI::maxDamage)
        .field("minDamage", &BeastAI::minDamage)
        .field("attack", &BeastAI::attack)
        .field("idleAnim", &BeastAI::idleAnim)
        .field("walkAnim", &BeastAI::walkAnim)
        .field("attackAnim", &BeastAI::attackAnim)
        .field("attackAnim2", &BeastAI::attackAnim2)
        .field("hitAnim", &BeastAI::hitAnim)
        .field("chasing", &BeastAI::chasing)
        .field("attackTime", &BeastAI::attackTime)
        .field("checking", &BeastAI::checking)
        .field("attackdelay", &BeastAI::attackdelay)
        .field("delayBeforeJump", &BeastAI::delayBeforeJump)
        .field("walkSound", &BeastAI::walkSound)
        .field("audioStepLength", &BeastAI::audioStepLength)
        .field("isPlaying", &BeastAI::isPlaying)
        .field("attemptToJump", &BeastAI::attemptToJump)
        .field("maximumHitPoints", &BeastAI::maximumHitPoints)
        .field("hitPoints", &BeastAI::hitPoints)
        .field("gotHitTimer", &BeastAI::gotHitTimer)
        .field("detonationDelay", &BeastAI::detonationDelay)
        .field("deadReplacement", &BeastAI::deadReplacement)
        .field("grounded", &BeastAI::grounded)
        .field("gravity", &BeastAI::gravity)
        .field("scoreManager", &BeastAI::scoreManager)
        .field("myTransform", &BeastAI::myTransform)
        .op<&BeastAI::ApplyDamage>(Message::ApplyDamage)
        .op<&BeastAI::Detonate>(Message::Detonate)
        .op<&BeastAI::checkInDelay>("checkInDelay")
        .op<&BeastAI::playWalkSounds>("playWalkSounds");
}
REGISTER_COMPONENT(BeastAI);

// Physics never turns the beast; it turns itself.
void BeastAI::onCreate() {
    myTransform = &object();
    if (RigidBody* body = object().get<RigidBody>()) body->setFreezeRotation(AxisFlags::all());
}

void BeastAI::onFirstTick() {
    // A tagged player replaces the target set in the scene; when none is found, the scene's target
    // stays.
    if (SceneObject* player = World::get().findByTag(Tag::Player)) target = player;
    if (AnimationPlayer* player = animation()) {
        player->wrapMode = WrapMode::Loop;
        player->setClipWrapMode(attackAnim, WrapMode::Once);
        player->setClipWrapMode(hitAnim, WrapMode::Once);
        player->setClipLayer(attackAnim, kAttackLayer);
        player->setClipLayer(hitAnim, kHitLayer);
        player->stopAll();
    }
    findScoreManager();
}

void BeastAI::findScoreManager() {
    if (SceneObject* holder = World::get().findByTag(Tag::ScoreManager)) scoreManager = holder->get<ScoreManager>();
}

void BeastAI::onPhysicsTick() {
    // Without a target the whole tick is skipped, the beast's own gravity included.
    if (!target) return;
    const float d = distance(target->position(), object().position());
    // With the default range of 3, a distance of 2.9 gives speed 0, while 3.0 already draws a
    // stride. The upper bound passed is 6, one past the fastest stride.
    moveSpeed = d < dontComeCloserRange ? 0.0f : float(Random::instance().range(kSlowestStride, kFastestStride + 1));
    if (chasing)
        chase(d);
    else
        idle(d);
    applyOwnGravity();
    // Cleared only after walk() has read it; a contact reported before the next tick sets it
    // again, so the flag drops once the beast leaves the ground.
    grounded = false;
}

void BeastAI::chase(float d) {
    turnTowardsTarget();
    if (d > attackRange && !attemptToJump) walk();
    // Starting and giving up use different ranges to avoid flicker: with the defaults a chase
    // starts under 10 units and ends beyond 20, so at 15 the beast keeps doing what it did.
    if (d > giveUpRange) {
        chasing = false;
        stopSound();
    }
    if (d < attackRange) {
        crossFade(attackAnim2);
        // attackTime is the earliest time of the next attempt. With the defaults an attempt at
        // 12.0 s sets it to 13.0, but the running attack lasts 1.0 + 0.8 = 1.8 s, so the attempt
        // just after 13.0 is turned away by `checking` and the next leap sequence starts at about
        // 14.0.
        if (Clock::time() > double(attackTime)) {
            startSequence(checkInDelay());
            attackTime = float(Clock::time()) + attackRepeatTime;
        }
    }
}

// It notices the player now and acts on it from the next tick.
void BeastAI::idle(float d) {
    crossFade(idleAnim);
    stopSound();
    if (d < chaseRange) chasing = true;
}

void BeastAI::turnTowardsTarget() {
    const Quat look = lookRotation(target->position() - object().position());
    // The product is the share of the remaining turn made in this tick: a rotationSpeed of 3 and a
    // step of 0.02 s give 0.06, so the turn slows as the beast lines up.
    object().setRotation(headingOnly(slerp(object().rotation(), look, rotationSpeed * Clock::physicsStep())));
}

void BeastAI::walk() {
    // Position moves in the air too; only the walk animation and the footsteps below need the
    // ground.
    object().setPosition(object().position() + object().forward() * moveSpeed * Clock::physicsStep());
    if (!grounded) return;
    crossFade(walkAnim);
    if (!isPlaying) startSequence(playWalkSounds());
}

void BeastAI::applyOwnGravity() {
    // Multiplying by the mass makes the fall independent of it: at gravity 10, a mass of 50 gets a
    // force of 500 and still accelerates at 10.
    if (RigidBody* body = object().get<RigidBody>()) body->addForce({0.0f, -gravity * body->mass(), 0.0f});
}

// Any touching contact counts as ground, whatever its direction.
void BeastAI::onContactStay(const Contact&) { grounded = true; }

// One attack at a time; it runs to its end even if the player moves away.
Sequence BeastAI::checkInDelay() {
    if (checking) co_return;
    checking = true;
    // Keeps chase() from walking until the bite check, so only the leap force carries the beast
    // forward.
    attemptToJump = true;
    co_await wait(delayBeforeJump);
    // Applied in the beast's own axes after the wait, so it leaps the way it faces now, not the
    // way it faced when the attack began.
    if (RigidBody* body = object().get<RigidBody>()) body->addRelativeForce(kLeapForce);
    crossFade(attackAnim);
    co_await wait(attackdelay);
    attemptToJump = false;
    // Both the target and the distance are checked afresh, because two waits have passed since the
    // tick that started the attack.
    if (target && distance(object().position(), target->position()) < kBiteReach) bite();
    checking = false;
}

void BeastAI::bite() {
    const float biteDamage = Random::instance().range(minDamage, maxDamage);
    sendMessage(*target, Message::PlayerDamage, biteDamage, Receiver::Required);
    // With the source at volume 0.4 the scale is 1 / 0.4 = 2.5, which brings the bite back to full
    // volume.
    if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(attack, fullVolumeScale(source->volume));
    if (RigidBody* body = object().get<RigidBody>()) body->addRelativeForce(kRecoilForce);
}

Sequence BeastAI::playWalkSounds() {
    // Set before the wait, since walk() asks on every tick; at the default 0.25 s this allows at
    // most four steps a second, with or without a clip to play.
    isPlaying = true;
    AudioSource* source = object().get<AudioSource>();
    const int pick = Random::instance().index(walkSound.size());
    if (source && pick >= 0) {
        source->clip = walkSound[std::size_t(pick)];
        source->play();
    }
    co_await wait(audioStepLength);
    isPlaying = false;
}

// A beast hit before its first tick looks the score manager up then.
void BeastAI::ApplyDamage(float damage) {
    // Hits after the fatal one are ignored, so the death is scheduled once: 10 points less 25
    // leaves -15, and the next hit returns here.
    if (hitPoints <= 0.0f) return;
    if (!scoreManager) findScoreManager();
    hitPoints -= damage;
    if (scoreManager) scoreManager->DrawCrosshair();
    if (hitPoints <= 0.0f) invoke(SelfCall::Detonate, detonationDelay);
}

void BeastAI::Detonate() {
    if (object().destroyPending()) return;  // the delayed call and a broadcast may both arrive
    if (scoreManager) scoreManager->addScore(kKillPoints);
    // The motion is copied while the beast is still active, to be passed on to the corpse; without
    // a body the corpse gets zero velocity and spin.
    const RigidBody* body = object().get<RigidBody>();
    const Vec3 velocity = body ? body->velocity() : Vec3::zero();
    const Vec3 spin = body ? body->angularVelocity() : Vec3::zero();
    World::get().destroy(&object());
    // Destroying only marks the object, whose position is still read below; switching it off takes
    // it out of play before the corpse appears in the same spot.
    object().setActive(false);
    if (!deadReplacement) return;
    SceneObject* corpse = World::get().instantiate(*deadReplacement, object().position(), object().rotation());
    if (RigidBody* corpseBody = corpse ? corpse->get<RigidBody>() : nullptr) {
        corpseBody->setVelocity(velocity);
        corpseBody->setAngularVelocity(spin);
    }
}

void BeastAI::crossFade(const std::string& clip) {
    if (AnimationPlayer* player = animation()) player->crossFade(clip);
}

void BeastAI::stopSound() {
    if (AudioSource* source = object().get<AudioSource>()) source->stop();
}

AnimationPlayer* BeastAI::animation() const { return anim ? anim->get<AnimationPlayer>() : nullptr; }
