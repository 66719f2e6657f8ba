/*
 * Bursts a projectile once, on contact or on a Detonate message. Both ways meet in Detonate, which
 * hides the model, breaks and pushes what lies in the radius, sends Explode to its own object and
 * spawns the effect. After a contact the object is destroyed straight away; after a message it
 * stays, hidden, until the timer set by PlaySound runs out or it falls below minY.
 */
#include "weapons/Grenade.h"

#include "flow/GameNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/components/Renderer.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace {
constexpr float kUpwardsLift = 3.0f;
constexpr float kSoundTail = 1.0f;
}  // namespace

void Grenade::describe(ClassBuilder<Grenade>& c) {
    c.field("thisTransform", &Grenade::thisTransform)
        .field("minY", &Grenade::minY)
        .field("smoke", &Grenade::smoke)
        .field("explosionEmitter", &Grenade::explosionEmitter)
        .field("explosionTime", &Grenade::explosionTime)
        .field("explosionRadius", &Grenade::explosionRadius)
        .field("power", &Grenade::power)
        .field("timer", &Grenade::timer)
        .field("nearSounds", &Grenade::nearSounds)
        .field("farSounds", &Grenade::farSounds)
        .field("farSoundDistance", &Grenade::farSoundDistance)
        .field("exploded", &Grenade::exploded)
        .op<&Grenade::Detonate>(Message::Detonate)
        .op<&Grenade::PlaySound>("PlaySound");
}
REGISTER_COMPONENT(Grenade);

void Grenade::onFirstTick() { thisTransform = &object(); }

void Grenade::onFrameTick() {
    if (object().position().y < minY) World::get().destroy(&object());
    if (exploded && timer > 0.0f) {
        timer -= World::get().deltaTime();
        if (timer <= 0.0f) World::get().destroy(&object());
    }
}

void Grenade::onContactBegin(const Contact&) { burstOnTouch(); }
void Grenade::onContactStay(const Contact&) { burstOnTouch(); }
void Grenade::onContactEnd(const Contact&) { burstOnTouch(); }

void Grenade::burstOnTouch() {
    if (exploded) return;
    Detonate();
    World::get().destroy(&object());
}

void Grenade::Detonate() {
    if (exploded) return;
    // Set before any message goes out, so a handler that sends Detonate back finds the grenade
    // spent instead of starting a second burst.
    exploded = true;
    hideModel();
    const Vec3 centre = object().position();
    affectAround(centre);
    sendMessage(object(), Message::Explode);
    if (explosionEmitter) World::get().instantiate(*explosionEmitter, centre, Quat::identity());
}

void Grenade::hideModel() {
    if (Renderer* own = object().get<Renderer>()) {
        own->setVisible(false);
        if (smoke) World::get().destroy(smoke.get());
        return;
    }
    // Reached only when the object has no renderer of its own; the model is then made up of the
    // renderers under its children.
    for (auto& child : object().children())
        for (Renderer* r : child->getAllInChildren<Renderer>(true)) r->setVisible(false);
}

void Grenade::affectAround(Vec3 centre) {
    for (Collider* collider : Physics::overlapSphere(centre, explosionRadius)) {
        // A collider removed by an earlier handler in this loop is skipped.
        Ref<Collider> alive(collider);
        SceneObject& touched = collider->object();
        // Sent before the body is looked up, so the push goes to whatever body the object has once
        // its handlers have run.
        sendMessage(touched, Message::Destruct);
        if (!alive) continue;
        RigidBody* body = touched.get<RigidBody>();
        // Covers a collider that sits one level below its body; bodies higher up are not searched
        // for.
        if (!body && touched.parent()) body = touched.parent()->get<RigidBody>();
        if (body) {
            // A kinematic body ignores forces, so it has to be released before the push.
            body->setKinematic(false);
            body->addExplosionForce(power, centre, explosionRadius, kUpwardsLift);
        }
        if (touched.hasTag(Tag::Glass)) sendMessage(touched, Message::BreakAll);
    }
}

void Grenade::PlaySound(float distance) {
    // With farSoundDistance at 25, a distance of 24.9 takes a near sound and 25 already takes a
    // far one.
    const std::vector<ClipRef>& sounds = distance < farSoundDistance ? nearSounds : farSounds;
    const int pick = Random::instance().index(sounds.size());
    if (pick < 0) return;  // an empty list: nothing to play, no timer
    if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(sounds[std::size_t(pick)]);
    // A 2.5 s clip gives 3.5 s until removal, so the sound can finish first; a null clip leaves
    // just the 1 s tail. The countdown in onFrameTick waits for exploded as well.
    timer = (sounds[std::size_t(pick)] ? sounds[std::size_t(pick)]->length : 0.0f) + kSoundTail;
}
