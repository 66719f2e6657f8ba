/*
 * Bursts a rocket on its first usable contact and passes the result on by the struck object's tag.
 * The first tick schedules Kill() as a time limit, and a contact calls it early. Vehicle and
 * sentry-gun hits also raise counters shared through GameController.
 */
#include "weapons/Rocket.h"

#include "flow/GameController.h"
#include "flow/GameNames.h"
#include "platform/components/ParticleEmitter.h"
#include "platform/components/Renderer.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/physics/Contact.h"

namespace {
constexpr int kRocketDamage = 100;
// Where a hit sends the launcher model kept above the level.
constexpr Vec3 kLauncherParking{200.0f, 5000.0f, 200.0f};
}  // namespace

void Rocket::describe(ClassBuilder<Rocket>& c) {
    c.field("explosion", &Rocket::explosion).field("timeOut", &Rocket::timeOut).op<&Rocket::Kill>(SelfCall::Kill);
}
REGISTER_COMPONENT(Rocket);

// Kill is invoked by name, so it must stay registered in describe(). With the default 3 s and a
// steady 30 m/s, the rocket covers about 90 m.
void Rocket::onFirstTick() { invoke(SelfCall::Kill, timeOut); }

void Rocket::onContactBegin(const Contact& contact) {
    // A contact without points leaves struck_ false, so a later one can still burst the rocket.
    // Once set, struck_ keeps a second contact from repeating the damage and counts.
    if (struck_ || contact.points.empty()) return;
    struck_ = true;
    const ContactPoint& first = contact.points.front();
    if (explosion) World::get().instantiate(*explosion, first.point, fromToRotation(Vec3::up(), first.normal));
    // Kill() detaches the trail before strike() runs. strike() still calls object(), so the rocket
    // has to outlast the destroy request until this callback returns.
    Kill();
    strike(*contact.object);
}

void Rocket::strike(SceneObject& struck) {
    World& world = World::get();
    if (struck.hasTag(Tag::Vehicle)) {
        if (Renderer* look = struck.get<Renderer>()) look->color = Color::black();
        GameController::numberOFVehicle += 1.0f;
        world.destroy(&object());
        moveLauncherAway();
    }
    if (struck.hasTag(Tag::EnemyTank)) {
        sendMessage(struck, Message::TankDamage, kRocketDamage, Receiver::Required);
        world.destroy(&object());
    }
    if (struck.hasTag(Tag::Heli)) {
        sendMessage(struck, Message::EnemyHit, kRocketDamage, Receiver::Required);
        world.destroy(&object());
        moveLauncherAway();
    }
    if (struck.hasTag(Tag::MachineGun)) {
        sendUpwards(struck, Message::MachineGunDamage, kRocketDamage);
        GameController::numberOFMachineGun += 1.0f;
        world.destroy(&object());
        moveLauncherAway();
    }
}

void Rocket::moveLauncherAway() {
    // With no launcher of that name in the scene, nothing moves.
    if (SceneObject* launcher = World::get().findByName(ObjectName::RpgLauncher)) launcher->setPosition(kLauncherParking);
}

void Rocket::Kill() {
    if (ParticleEmitter* trail = object().getInChildren<ParticleEmitter>(true)) trail->emit = false;
    // Detached children are not removed with the rocket, so smoke already emitted can fade out.
    object().detachChildren();
    World::get().destroy(&object());
}
