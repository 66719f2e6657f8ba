/*
 * Runs an axe swing as a timed chain. A press in onFrameTick starts MeleeAttack, which plays the
 * clips and the slash sound and then starts MeleeAttackHit; that one calls strike for the ray, the
 * effects and the damage, and frees the weapon after a last wait. The inAttack flag spans both
 * sequences, so presses during a swing do nothing. DrawWeapon must finish before selected lets
 * onFrameTick act at all.
 */
#include "weapons/MeleeScript.h"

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
#include "weapons/FirearmParts.h"
#include "weapons/HeldModelClips.h"

namespace {
constexpr const char* kFireButton = "Fire";
constexpr float kRayLength = 1000.0f;
constexpr int kSwingLayer = 1;  // over the idle clip
constexpr double kSwingToSound = 0.3;
constexpr double kSoundToHit = 0.2;
// The three waits add up to the swing's one second: sound at 0.3 s, hit at 0.5 s, ready at 1.0 s.
constexpr double kHitToReady = 0.5;
constexpr float kSwingSeconds = 1.0f;
constexpr float kDrawSeconds = 0.9f;
constexpr double kDrawWait = 0.6;
constexpr float kEffectLift = 0.02f;

AnimationPlayer* animOn(const Ref<SceneObject>& o) { return o ? o->get<AnimationPlayer>() : nullptr; }

bool isSurface(const std::string& tag) {
    return tag == Tag::Untagged || tag == Tag::Concrete || tag == Tag::Dirt || tag == Tag::Wood || tag == Tag::Metal;
}
}  // namespace

void MeleeScript::describe(ClassBuilder<MeleeScript>& c) {
    c.field("weaponAnim", &MeleeScript::weaponAnim)
        .field("idleAnim", &MeleeScript::idleAnim)
        .field("meleeAttackRange", &MeleeScript::meleeAttackRange)
        .field("meleeDamage", &MeleeScript::meleeDamage)
        .field("meleeSlash", &MeleeScript::meleeSlash)
        .field("meleeHitUntagged", &MeleeScript::meleeHitUntagged)
        .field("meleeHitEnemy", &MeleeScript::meleeHitEnemy)
        .field("inAttack", &MeleeScript::inAttack)
        .field("axeHit", &MeleeScript::axeHit)
        .field("DrawAnimation", &MeleeScript::DrawAnimation)
        .field("soundDraw", &MeleeScript::soundDraw)
        .field("soundAxeSlash", &MeleeScript::soundAxeSlash)
        .field("crosshair", &MeleeScript::crosshair)
        .field("mySkin", &MeleeScript::mySkin)
        .field("force", &MeleeScript::force)
        .field("selected", &MeleeScript::selected)
        .field("layerMask", &MeleeScript::layerMask)
        .op<&MeleeScript::DrawWeapon>(Message::DrawWeapon)
        .op<&MeleeScript::Deselect>(Message::Deselect)
        .op<&MeleeScript::MeleeAttack>("MeleeAttack")
        .op<&MeleeScript::MeleeAttackHit>("MeleeAttackHit");
}
REGISTER_COMPONENT(MeleeScript);

void MeleeScript::onFirstTick() {
    if (AnimationPlayer* anim = animOn(weaponAnim)) {
        // Looping is the player's default, for the idle clip; the swing overrides it on the next
        // lines so that it plays once and on its own layer.
        anim->wrapMode = WrapMode::Loop;
        anim->setClipWrapMode(axeHit, WrapMode::Once);
        anim->setClipLayer(axeHit, kSwingLayer);
    }
    inAttack = false;
}

void MeleeScript::onFrameTick() {
    if (!selected) return;
    if (Input::plain().pressed(kFireButton)) startSequence(MeleeAttack());
    // Asked for in each frame outside a swing, which also brings the weapon back to idle after a
    // draw or a hit.
    if (!inAttack)
        if (AnimationPlayer* anim = animOn(weaponAnim)) anim->crossFade(idleAnim);
}

void MeleeScript::onGui() { firearm::drawHalfSizeCentred(crosshair); }

Sequence MeleeScript::MeleeAttack() {
    if (inAttack) co_return;
    inAttack = true;
    if (!axeHit.empty())
        if (AnimationPlayer* anim = animOn(weaponAnim)) {
            // Played at its own length as speed, so that it lasts one second.
            anim->setClipSpeed(axeHit, anim->clipLength(axeHit) / kSwingSeconds);
            anim->play(axeHit);
        }
    heldModels::play(weaponAnim.get(), heldModels::kSlash, kSwingSeconds);
    co_await wait(kSwingToSound);
    playOnOwnSource(soundAxeSlash);
    co_await wait(kSoundToHit);
    // inAttack stays set here; MeleeAttackHit clears it after its own wait.
    startSequence(MeleeAttackHit());
}

Sequence MeleeScript::MeleeAttackHit() {
    strike();
    co_await wait(kHitToReady);
    inAttack = false;
}

// Casts one ray from the weapon along its forward axis and treats only the first thing it meets.
// The push and the damage do not depend on the tag, while the tag picks the effect and decides
// whether the hit sound plays.
void MeleeScript::strike() {
    SceneObject& weapon = object();
    const Vec3 direction = weapon.forward();
    RayHit hit;
    if (!Physics::raycast(weapon.position(), direction, hit, kRayLength, layerMask)) return;
    // The ray reaches 1000 units but a hit counts only when nearer than meleeAttackRange; a
    // distance exactly equal to the range is a miss.
    if (!(hit.distance < meleeAttackRange)) return;

    // Applied at the point struck, so a blow away from the centre of mass also turns the body.
    if (hit.body) hit.body->addForceAtPosition(direction * force, hit.point);
    SceneObject& target = *hit.object();
    // Turns the effect's up axis onto the surface normal, so it stands out from walls and slopes
    // as it does from a floor.
    const Quat onSurface = fromToRotation(Vec3::up(), hit.normal);
    const std::string tag = target.tag();
    if (isSurface(tag)) {
        if (meleeHitUntagged) {
            SceneObject* effect = World::get().instantiate(*meleeHitUntagged, hit.point, onSurface);
            // Raised slightly along the normal so that a flat effect does not flicker against the
            // surface it lies on.
            effect->setPosition(hit.point + hit.normal * kEffectLift);
        }
        playOnOwnSource(meleeSlash);
    }
    if (tag == Tag::Enemy && meleeHitEnemy) World::get().instantiate(*meleeHitEnemy, hit.point, onSurface);
    // Starts at the collider's own object and goes up through its parents, so a health component
    // above a limb's collider can receive it.
    sendUpwards(hit.collider->object(), Message::ApplyDamage, meleeDamage);
}

// The draw, slash and hit sounds share this one source and its single clip slot, so each call
// replaces the clip set before.
void MeleeScript::playOnOwnSource(const ClipRef& clip) {
    if (AudioSource* source = object().get<AudioSource>()) {
        source->clip = clip;
        source->play();
    }
}

Sequence MeleeScript::DrawWeapon() {
    // A switch that cut a swing short would otherwise leave the axe unable to swing again.
    inAttack = false;
    playOnOwnSource(soundDraw);
    if (AnimationPlayer* anim = animOn(weaponAnim)) {
        // A 1.8 s draw clip would run at speed 2 to fit into 0.9 s.
        anim->setClipSpeed(DrawAnimation, anim->clipLength(DrawAnimation) / kDrawSeconds);
        anim->play(DrawAnimation);
    }
    heldModels::play(weaponAnim.get(), heldModels::kDraw, kDrawSeconds);
    co_await wait(kDrawWait);
    // Set 0.6 s into the 0.9 s draw. Until then, after a switch, onFrameTick neither accepts a
    // swing nor fades the draw clip into idle.
    selected = true;
}

void MeleeScript::Deselect() { selected = false; }
