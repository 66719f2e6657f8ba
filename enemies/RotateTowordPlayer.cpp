/*
 * Turns a gunner every frame and, while the path mover stands at a waypoint with a wait, fires by
 * draining player health, with sound and effects on top. The three run on separate clocks: health
 * per frame, sound by the time stored in nextFireTime, and effects by a delayed HideEffect call.
 * Neither the sound nor the effects decide whether health is lost.
 */
#include "enemies/RotateTowordPlayer.h"

#include "flow/GameController.h"
#include "flow/GameNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/components/WaypointMover.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

void RotateTowordPlayer::describe(ClassBuilder<RotateTowordPlayer>& c) {
    c.field("player", &RotateTowordPlayer::player)
        .field("leftEffect", &RotateTowordPlayer::leftEffect)
        .field("rightEffect", &RotateTowordPlayer::rightEffect)
        .field("damping", &RotateTowordPlayer::damping)
        .field("SoundGun", &RotateTowordPlayer::SoundGun)
        .field("fireRate", &RotateTowordPlayer::fireRate)
        .field("nextFireTime", &RotateTowordPlayer::nextFireTime)
        .field("isEffectStart", &RotateTowordPlayer::isEffectStart)
        .op<&RotateTowordPlayer::ShootSound>("ShootSound")
        .op<&RotateTowordPlayer::HideEffect>(SelfCall::HideEffect);
}
REGISTER_COMPONENT(RotateTowordPlayer);

void RotateTowordPlayer::onFirstTick() {
    // Without this object or its mover, atAStop stays false: the gunner turns but does not fire.
    if (SceneObject* movement = World::get().findByName(ObjectName::Movement)) mover_ = movement->get<WaypointMover>();
}

void RotateTowordPlayer::onFrameTick() {
    turnAwayFromPlayer();
    if (!atAStop()) return;
    ShootSound();
    // The flag keeps a second HideEffect from being scheduled while one is pending. If the stop
    // lasts longer than the effects, the next frame after hiding shows them again.
    if (!isEffectStart) showEffects();
    GameController::playerHealth -= kHealthPerFiringFrame;
}

void RotateTowordPlayer::turnAwayFromPlayer() {
    if (!player) return;
    // Own position minus the player's, the reverse of the usual look direction, so the object's
    // back faces him.
    const Quat away = lookRotation(object().position() - player->position());
    object().setRotation(slerp(object().rotation(), away, Clock::deltaTime() * damping));
}

// A waypoint past the end of the wait list has no wait, as the mover itself counts it.
bool RotateTowordPlayer::atAStop() const { return mover_ && mover_->delayAt(mover_->currentPoint) > 0.0f; }

void RotateTowordPlayer::showEffects() {
    // The effects end by this timer and not by the mover leaving, so they can outlast a short
    // stop.
    invoke(SelfCall::HideEffect, kEffectSeconds);
    setActive(leftEffect, true);
    setActive(rightEffect, true);
    isEffectStart = true;
}

void RotateTowordPlayer::ShootSound() {
    const float now = float(Clock::time());
    // nextFireTime holds the time of the last sound: after one at 5.0 s with a fireRate of 0.1,
    // the next can come only after 5.1 s.
    if (now <= nextFireTime + fireRate) return;
    nextFireTime = now;
    if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(SoundGun, 1.0f);
}

void RotateTowordPlayer::HideEffect() {
    setActive(leftEffect, false);
    setActive(rightEffect, false);
    isEffectStart = false;
}

void RotateTowordPlayer::setActive(const Ref<SceneObject>& effect, bool active) {
    if (effect) effect->setActive(active);
}
