/*
 * Gives the gun two separate endings. Damage that uses up the hit points leaves a blackened,
 * silenced wreck, while a detonation requests the object's removal and puts effects and a
 * replacement in its place. The aiming and firing parts are found by class name through the
 * registry, and the muzzle flash through the firing part's described field, so this code does not
 * include their headers.
 */
#include "enemies/DamageReceiver.h"

#include <string>
#include <string_view>

#include "flow/GameNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/components/ParticleEmitter.h"
#include "platform/components/Renderer.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"

namespace {
constexpr float kExplosionSeconds = 3.0f;
// The sentry gun's own parts, reached by class name: they live beside this receiver, not under it.
constexpr std::string_view kAimingClass = "SentaryGun";
constexpr std::string_view kFiringClass = "MachineGun";
constexpr std::string_view kMuzzleFlashField = "muzzleFlash";

// The first enabled-or-not component of that class on the object or below it (active objects only).
Component* firstInChildren(SceneObject& top, std::string_view className) {
    const ClassInfo* cls = Registry::instance().find(className);
    // An unknown class name finds nothing, and an inactive object hides its whole branch from the
    // search.
    if (!cls || !top.activeInHierarchy()) return nullptr;
    if (Component* found = top.get(*cls)) return found;
    for (const auto& child : top.children())
        if (Component* found = firstInChildren(*child, className)) return found;
    return nullptr;
}

// Depth first, the top object included and inactive ones too; among objects sharing a name the
// first one met wins.
SceneObject* findInSubtree(SceneObject& top, const std::string& name) {
    if (top.name() == name) return &top;
    for (const auto& child : top.children())
        if (SceneObject* found = findInSubtree(*child, name)) return found;
    return nullptr;
}

// The field reads back as the flash object's name: it is looked for under the
// gun first, where it normally sits, then anywhere in the scene.
Renderer* muzzleFlashOf(const Component& gun) {
    const FieldInfo* field = gun.classInfo().field(kMuzzleFlashField);
    if (!field) return nullptr;
    const Value flash = field->get(&gun);
    // A field that does not read back as text, or reads back blank, counts as having no flash.
    if (!flash.is<std::string>() || flash.as<std::string>().empty()) return nullptr;
    const std::string& name = flash.as<std::string>();
    SceneObject* holder = findInSubtree(gun.object().root(), name);
    if (!holder) holder = World::get().findPath(name);
    return holder ? holder->get<Renderer>() : nullptr;
}
}  // namespace

void DamageReceiver::describe(ClassBuilder<DamageReceiver>& c) {
    c.field("hitPoints", &DamageReceiver::hitPoints)
        .field("detonationDelay", &DamageReceiver::detonationDelay)
        .field("explosion", &DamageReceiver::explosion)
        .field("explosionTemplate", &DamageReceiver::explosionTemplate)
        .field("deadReplacement", &DamageReceiver::deadReplacement)
        .op<&DamageReceiver::MachineGunDamage>(Message::MachineGunDamage)
        .op<&DamageReceiver::Detonate>(Message::Detonate)
        .op<&DamageReceiver::DelayedDetonate>("DelayedDetonate");
}
REGISTER_COMPONENT(DamageReceiver);

void DamageReceiver::MachineGunDamage(float damage) {
    // Only the hit that crosses zero runs die(): 20 points less 30 leaves -10, and further hits
    // return here.
    if (hitPoints <= 0.0f) return;
    hitPoints -= damage;
    if (hitPoints > 0.0f) return;
    die();
}

void DamageReceiver::die() {
    object().setTag(Tag::Untagged);
    blacken();
    switchOff();
    // Shown last, so the blackening and the switching off are done before the explosion becomes
    // active.
    showExplosion();
}

void DamageReceiver::blacken() {
    for (Renderer* renderer : object().getAllInChildren<Renderer>()) renderer->color = Color::black();
}

void DamageReceiver::switchOff() {
    if (Component* aiming = firstInChildren(object(), kAimingClass)) aiming->setEnabled(false);
    Component* firing = firstInChildren(object(), kFiringClass);
    if (firing) firing->setEnabled(false);
    if (AudioSource* sound = object().getInChildren<AudioSource>()) sound->setEnabled(false);
    // With its firing component disabled the gun may no longer hide a flash left on by the last
    // shot, so it is hidden here.
    if (Renderer* flash = firing ? muzzleFlashOf(*firing) : nullptr) flash->setVisible(false);
}

void DamageReceiver::showExplosion() {
    if (!explosion) return;
    explosion->setActive(true);
    World::get().destroy(explosion.get(), kExplosionSeconds);
}

void DamageReceiver::Detonate() {
    // The removal takes effect later: the steps below still read the gun's place, body and
    // children. They must stay in this same call, so that whatever they detach does not go with
    // the gun.
    World::get().destroy(&object());
    spawnInPlace();
    releaseParticles();
}

void DamageReceiver::spawnInPlace() {
    World& world = World::get();
    const Vec3 position = object().position();
    const Quat rotation = object().rotation();
    if (explosionTemplate) {
        world.instantiate(*explosionTemplate, position, rotation);
    } else if (explosion) {
        // Detached first, or it would be removed together with the gun; it then gets its own 3 s.
        explosion->setParent(nullptr);
        explosion->setPositionAndRotation(position, rotation);
        explosion->setActive(true);
        world.destroy(explosion.get(), kExplosionSeconds);
    }
    if (!deadReplacement) return;
    SceneObject* replacement = world.instantiate(*deadReplacement, position, rotation);
    RigidBody* ownBody = object().get<RigidBody>();
    RigidBody* newBody = replacement ? replacement->get<RigidBody>() : nullptr;
    // The motion carries over only when both the gun and its replacement have a rigid body.
    if (ownBody && newBody) {
        newBody->setVelocity(ownBody->velocity());
        newBody->setAngularVelocity(ownBody->angularVelocity());
    }
}

// Living particles fade out on their own once the emitter no longer goes with the gun.
void DamageReceiver::releaseParticles() {
    ParticleEmitter* emitter = object().getInChildren<ParticleEmitter>();
    if (!emitter) return;
    emitter->emit = false;
    emitter->object().setParent(nullptr);
}

// Adds no delay of its own. Sending the message instead of calling Detonate() directly lets other
// components that handle it react as well.
void DamageReceiver::DelayedDetonate() { broadcastMessage(object(), Message::Detonate, {}, Receiver::Required); }
