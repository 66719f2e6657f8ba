/*
 * Measures the distance to the target once a frame and lets it drive two separate choices: the
 * gait (stand or walk) and the chase state (step, turn and perhaps strike, or idle). The gait
 * comes first because it sets the moveSpeed that the step then uses. The chasing flag switches on
 * below chaseRange and off only above giveUpRange, so with the defaults a target between 10 and 20
 * leaves it unchanged. Clips are optional: with no animation player the chaser still moves and
 * strikes.
 */
#include "enemies/AI.h"

#include "flow/GameNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace {
constexpr float kIdleClipSpeed = 0.4f;
constexpr float kAttackClipSpeed = 2.0f;
constexpr int kAttackLayer = 2;
// The walking speed is drawn each frame from these whole numbers.
constexpr int kSlowestStride = 4;
constexpr int kFastestStride = 5;
constexpr float kFullVolume = 1.0f;
}  // namespace

void AI::describe(ClassBuilder<AI>& c) {
    c.field("target", &AI::target)
        .field("moveSpeed", &AI::moveSpeed)
        .field("rotationSpeed", &AI::rotationSpeed)
        .field("attackRange", &AI::attackRange)
        .field("chaseRange", &AI::chaseRange)
        .field("giveUpRange", &AI::giveUpRange)
        .field("attackRepeatTime", &AI::attackRepeatTime)
        .field("anim", &AI::anim)
        .field("maximumHitPoints", &AI::maximumHitPoints)
        .field("hitPoints", &AI::hitPoints)
        .field("attack", &AI::attack)
        .field("chasing", &AI::chasing)
        .field("attackTime", &AI::attackTime)
        .field("checkRay", &AI::checkRay)
        .field("idleAnim", &AI::idleAnim)
        .field("walkAnim", &AI::walkAnim)
        .field("attackAnim", &AI::attackAnim)
        .field("dontComeCloserRange", &AI::dontComeCloserRange)
        .field("myTransform", &AI::myTransform);
}
REGISTER_COMPONENT(AI);

float AI::fullVolumeScale(float sourceVolume) {
    // The inverse cancels the source's own volume: at 0.25 the scale is 4, and 0.25 x 4 is 1. The
    // test also keeps a zero volume out of the division.
    return sourceVolume > 0.0f ? kFullVolume / sourceVolume : kFullVolume;
}

void AI::onCreate() {
    myTransform = &object();
    AnimationPlayer* player = animation();
    if (!player) return;
    player->wrapMode = WrapMode::Loop;
    // The strike is the exception to the looping mode set just above: it runs once per request, on
    // a layer of its own.
    player->setClipWrapMode(attackAnim, WrapMode::Once);
    player->setClipLayer(attackAnim, kAttackLayer);
    player->stopAll();
}

// Replaces any target set in the scene. If no object has the tag, the frame tick returns early.
void AI::onFirstTick() { target = World::get().findByTag(Tag::Player); }

AnimationPlayer* AI::animation() const { return anim ? anim->get<AnimationPlayer>() : nullptr; }

// A frame that wakes the chaser or makes it give up acts on that from the next frame.
void AI::onFrameTick() {
    if (!target) return;
    const float d = distance(myTransform ? myTransform->position() : object().position(), target->position());
    chooseGait(d);
    if (chasing) {
        chase(d);
    } else {
        // Comes after chooseGait, which may ask for the walk clip even when not chasing, so idle
        // is the last clip requested this frame.
        standIdle();
        if (d < chaseRange) chasing = true;
    }
}

void AI::chooseGait(float distanceToTarget) {
    if (distanceToTarget < float(dontComeCloserRange)) {
        moveSpeed = 0.0f;
        playClip(idleAnim, kIdleClipSpeed);
    } else {
        // The upper end is exclusive, hence the + 1: range(4, 6) yields 4 or 5.
        moveSpeed = float(Random::instance().range(kSlowestStride, kFastestStride + 1));
        if (AnimationPlayer* player = animation()) player->crossFade(walkAnim);
    }
}

void AI::chase(float distanceToTarget) {
    stepForward();
    turnTowardsTarget();
    if (distanceToTarget > giveUpRange) chasing = false;
    if (distanceToTarget < attackRange && float(Clock::time()) > attackTime) strike();
}

// Along the heading it had before this frame's turn.
void AI::stepForward() {
    object().setPosition(object().position() + object().forward() * (moveSpeed * Clock::deltaTime()));
}

void AI::turnTowardsTarget() {
    const Quat look = lookRotation(target->position() - object().position());
    // Covers a share of the remaining turn: the default 3 and a 0.02 s frame give 6 percent.
    const Quat turned = slerp(object().rotation(), look, rotationSpeed * Clock::deltaTime());
    // Keeps the yaw alone, so a target higher or lower does not tip the chaser over.
    object().setRotation(fromEuler({0.0f, toEuler(turned).y, 0.0f}));
}

void AI::strike() {
    playClip(attackAnim, kAttackClipSpeed);
    sendMessage(*target, Message::PlayerDamage, maximumHitPoints, Receiver::Required);
    // A strike at time 10 with the default 1.5 s repeat holds the next one back until after 11.5.
    // The field starts at 0, so the first strike has no such wait.
    attackTime = float(Clock::time()) + attackRepeatTime;
    if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(attack, fullVolumeScale(source->volume));
}

void AI::standIdle() { playClip(idleAnim, kIdleClipSpeed); }

void AI::playClip(const std::string& clip, float speed) {
    AnimationPlayer* player = animation();
    if (!player) return;
    player->setClipSpeed(clip, speed);
    player->crossFade(clip);
}
