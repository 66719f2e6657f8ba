/*
 * Fires timed projectiles for launchers that derive from it. Each frame tick turns a held button
 * into Fire(), which checks time and ammunition, spawns the projectile and hands it to the derived
 * class through launched(). The derived class also supplies the fire clip and the counter text.
 */
#include "weapons/ProjectileLauncher.h"

#include "flow/GameNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace {
constexpr const char* kDropButton = "Drop";
constexpr const char* kFireButton = "Fire1";
}  // namespace

void ProjectileLauncher::describe(ClassBuilder<ProjectileLauncher>& c) {
    c.field("projectile", &ProjectileLauncher::projectile)
        .field("initialSpeed", &ProjectileLauncher::initialSpeed)
        .field("reloadTime", &ProjectileLauncher::reloadTime)
        .field("ammoCount", &ProjectileLauncher::ammoCount)
        .field("lastShot", &ProjectileLauncher::lastShot)
        .field("launchPosition", &ProjectileLauncher::launchPosition)
        .field("animGL", &ProjectileLauncher::animGL)
        .field("soundFire", &ProjectileLauncher::soundFire)
        .op<&ProjectileLauncher::Fire>("Fire")
        .op<&ProjectileLauncher::Gui>("Gui");
}

void ProjectileLauncher::onFrameTick() {
    const InputFace& input = Input::plain();
    if (input.pressed(kDropButton)) broadcastMessage(object(), Message::DropWeapon, {}, Receiver::Required);
    if (input.held(kFireButton)) Fire();
}

void ProjectileLauncher::Fire() {
    World& world = World::get();
    const float now = float(world.time());
    // The test is strict: with reloadTime 0.5 and a shot at 10.0, the next needs a time above
    // 10.5. The default lastShot of -10 lets the first shot go at once.
    if (!(now > lastShot + reloadTime && ammoCount > 0.0f)) return;
    // Leaving here keeps lastShot and ammoCount unchanged, so an unset field costs no ammunition.
    if (!projectile || !launchPosition) return;

    SceneObject* shot = world.instantiate(*projectile, launchPosition->position(), launchPosition->rotation());
    launched(*shot);
    if (AnimationPlayer* anim = animGL ? animGL->get<AnimationPlayer>() : nullptr) anim->play(fireClip());
    playOnOwnSource(soundFire);
    // Direction comes from the launcher's own axes, while launchPosition sets only where the shot
    // appears and how it is turned.
    if (RigidBody* body = shot->get<RigidBody>())
        body->setVelocity(object().transformDirection({0.0f, 0.0f, initialSpeed}));
    ignoreTheCarrier(*shot);
    lastShot = now;
    ammoCount -= 1.0f;
    // Must follow the decrement, or the counter would show one too many.
    Gui();
}

// The player carrying the launcher must not set off its own shot.
void ProjectileLauncher::ignoreTheCarrier(SceneObject& shot) {
    // The carrier's collider is looked for on the root object alone, the shot's also among its
    // children.
    Collider* carrier = object().root().get<Collider>();
    Collider* own = shot.getInChildren<Collider>(true);
    if (carrier && own) Physics::ignoreContacts(*own, *carrier);
}

void ProjectileLauncher::playOnOwnSource(const ClipRef& clip) {
    if (AudioSource* source = object().get<AudioSource>()) {
        source->clip = clip;
        source->play();
    }
}
