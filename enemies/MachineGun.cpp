/*
 * Turns Fire calls into timed ray shots, and each shot into a push, sparks, lost player health and
 * a used bullet. Fire decides how many shots are due, FireOneShot carries out one and stamps the
 * frame number, and onLateTick compares that stamp with the current frame to show or hide the
 * flash. An empty clip starts Reload, and bulletsLeft stays at 0 until it is done, which is what
 * holds Fire back meanwhile.
 */
#include "enemies/MachineGun.h"

#include "flow/GameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/components/ParticleEmitter.h"
#include "platform/components/Renderer.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace {
constexpr float kFullTurn = 360.0f;
}  // namespace

void MachineGun::describe(ClassBuilder<MachineGun>& c) {
    c.field("range", &MachineGun::range)
        .field("fireRate", &MachineGun::fireRate)
        .field("force", &MachineGun::force)
        .field("damage", &MachineGun::damage)
        .field("bulletsPerClip", &MachineGun::bulletsPerClip)
        .field("clips", &MachineGun::clips)
        .field("reloadTime", &MachineGun::reloadTime)
        .field("hitParticles", &MachineGun::hitParticles)
        .field("muzzleFlash", &MachineGun::muzzleFlash)
        .field("bulletsLeft", &MachineGun::bulletsLeft)
        .field("nextFireTime", &MachineGun::nextFireTime)
        .field("m_LastFrameShot", &MachineGun::m_LastFrameShot)
        .op<&MachineGun::Fire>("Fire")
        .op<&MachineGun::FireOneShot>("FireOneShot")
        .op<&MachineGun::Reload>("Reload");
}
REGISTER_COMPONENT(MachineGun);

void MachineGun::onFirstTick() {
    // An emitter found here replaces the one from the scene; without one, the scene's stays in
    // use.
    if (ParticleEmitter* sparks = object().getInChildren<ParticleEmitter>()) hitParticles = sparks;
    // Sparks come only from the bursts in showSparks, not from steady emission.
    if (hitParticles) hitParticles->emit = false;
    bulletsLeft = bulletsPerClip;
}

// Catches up with the shots due since the last frame, so that the rate does
// not depend on the frame rate; after a break it starts again with one shot.
void MachineGun::Fire() {
    if (bulletsLeft == 0) return;
    const float now = float(Clock::time());
    // With a fireRate of 0.05, a nextFireTime of 9.5 and a frame of 0.02 s at time 10, this moves
    // it to 9.98; the loop fires once and leaves 10.03. Without it, the loop would also fire for
    // the whole pause.
    if (nextFireTime < now - fireRate) nextFireTime = now - Clock::deltaTime();
    // The bullet count is tested again for each shot, as the clip can run out in the middle of a
    // catch-up.
    while (nextFireTime < now && bulletsLeft != 0) {
        FireOneShot();
        nextFireTime += fireRate;
    }
}

// Expects at least one bullet in the clip; Fire checks this before each call.
void MachineGun::FireOneShot() {
    const Vec3 direction = object().forward();
    RayHit hit;
    if (Physics::raycast(object().position(), direction, hit, range)) {
        if (hit.body) hit.body->addForceAtPosition(direction * force, hit.point);
        showSparks(hit.point, hit.normal);
        GameController::playerHealth -= kHealthPerHit;
    }
    --bulletsLeft;
    m_LastFrameShot = int(Clock::frameCount());
    // hideMuzzleFlash switches the component off, so each shot has to switch it on again for the
    // late tick to show the flash.
    setEnabled(true);
    if (bulletsLeft == 0) startSequence(Reload());
}

void MachineGun::showSparks(Vec3 point, Vec3 normal) {
    if (!hitParticles) return;
    SceneObject& sparks = hitParticles->object();
    sparks.setPosition(point);
    sparks.setRotation(fromToRotation(Vec3::up(), normal));
    hitParticles->emitBurst();
}

Sequence MachineGun::Reload() {
    co_await wait(reloadTime);
    // Without a spare clip bulletsLeft stays 0 and Fire does nothing from then on. The defaults
    // give 40 + 20 * 40 = 840 shots.
    if (clips > 0) {
        --clips;
        bulletsLeft = bulletsPerClip;
    }
}

void MachineGun::onLateTick() {
    if (!muzzleFlash) return;
    if (m_LastFrameShot == int(Clock::frameCount()))
        showMuzzleFlash();
    else
        hideMuzzleFlash();
}

void MachineGun::showMuzzleFlash() {
    SceneObject& flash = muzzleFlash->object();
    // A random roll about the forward axis makes successive flashes look different.
    flash.setLocalRotation(angleAxis(Random::instance().range(0.0f, kFullTurn), Vec3::forward()));
    muzzleFlash->setVisible(true);
    if (AudioSource* sound = object().get<AudioSource>()) {
        // Started only when silent, so rapid shots keep one loop running instead of restarting it.
        if (!sound->isPlaying()) sound->play();
        sound->loop = true;
    }
}

// Quiet again: the late tick sleeps until the next shot wakes the component,
// and the gun sound finishes its current pass.
void MachineGun::hideMuzzleFlash() {
    muzzleFlash->setVisible(false);
    setEnabled(false);
    if (AudioSource* sound = object().get<AudioSource>()) sound->loop = false;
}
