/*
 * Free functions for firearms, covering pellet hits, aiming, recoil, muzzle flash, ammo counter,
 * crosshairs and spread. They keep no state of their own: the caller passes in the objects and
 * numbers and calls the gradual ones once per frame with that frame's time. Most objects may be
 * null, in which case that part is skipped. The speed from bodySpeed is meant to feed
 * driftInaccuracy, whose result the caller keeps for the next call.
 */
#include "weapons/FirearmParts.h"

#include "flow/GameNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/components/Camera.h"
#include "platform/components/Light.h"
#include "platform/components/Renderer.h"
#include "platform/core/App.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "weapons/HeldModelClips.h"

namespace firearm {
namespace {
constexpr const char* kMuzzleFlashName = "muzzle_flash";

// Counter texts: caption, loaded count, " / " and the reserve.
constexpr float kCounterRight = 200.0f;
constexpr float kCountRight = 110.0f;
constexpr float kReserveRight = 80.0f;
constexpr float kCounterUp = 35.0f;
constexpr float kCounterWidth = 200.0f;
constexpr float kCounterHeight = 80.0f;

const Template* surfaceEffect(const std::string& tag, const ImpactEffects& e) {
    if (tag == Tag::Untagged) return e.untagged;
    if (tag == Tag::Concrete) return e.Concrete;
    if (tag == Tag::Wood) return e.Wood;
    if (tag == Tag::Metal) return e.Metal;
    if (tag == Tag::Dirt) return e.Dirt;
    return nullptr;
}

// Has to list the same tags as surfaceEffect. A tag found only here takes damage but shows no
// effect, and one found only there never reaches its effect.
bool isSurface(const std::string& tag) {
    return tag == Tag::Untagged || tag == Tag::Concrete || tag == Tag::Wood || tag == Tag::Metal || tag == Tag::Dirt;
}

SceneObject* spawnAt(const Template* effect, Vec3 point, Quat rotation) {
    if (!effect) return nullptr;
    return World::get().instantiate(*effect, point, rotation);
}

void push(const RayHit& hit, Vec3 direction, float force) {
    // Colliders without a rigid body report none, and there is nothing to push.
    if (hit.body) hit.body->addForceAtPosition(direction * force, hit.point);
}
}  // namespace

// The hit must come from a ray that struck something, since its object and collider are used
// unchecked. It is also written to: for an enemy the second ray reuses it. Damage starts at the
// collider's own object and travels upwards, while the effect is attached to the hit object so
// that it moves along with it. With a tag not handled here, the push is all that happens.
void applyPelletHit(RayHit& hit, Vec3 origin, Vec3 direction, float range, LayerMask mask, int damage,
                    float force, const ImpactEffects& effects) {
    // The push comes before the damage, because the damage may replace the target.
    push(hit, direction, force);
    SceneObject& target = *hit.object();
    SceneObject& struck = hit.collider->object();
    const std::string tag = target.tag();
    const Vec3 point = hit.point;
    const Quat onSurface = fromToRotation(Vec3::up(), hit.normal);

    if (isSurface(tag)) {
        SceneObject* effect = spawnAt(surfaceEffect(tag, effects), point, onSurface);
        sendUpwards(struck, Message::ApplyDamage, damage);
        if (effect) effect->setParent(&target);
    } else if (tag == Tag::CanBeUsed) {
        sendUpwards(struck, Message::ApplyDamage, damage);
    } else if (tag == Tag::Enemy) {
        sendUpwards(struck, Message::ApplyDamage, damage);
        spawnAt(effects.Blood, point, onSurface);
        // Whatever replaced the enemy (its ragdoll) gets the push through.
        if (Physics::raycast(origin, direction, hit, range, mask)) push(hit, direction, force);
    }
}

Camera* cameraOn(SceneObject* object) { return object ? object->get<Camera>() : nullptr; }

// zoomSpeed works as a duration, so a larger value zooms more slowly. With target 40, zoomSpeed
// 0.5 and a 0.02 s frame the view narrows by 1.6 degrees. Zero or less jumps straight to the
// target, which also avoids the division.
void narrowView(Camera* camera, float target, float zoomSpeed, float dt) {
    if (!camera) return;
    if (zoomSpeed <= 0.0f) {
        camera->fieldOfView = target;
        return;
    }
    camera->fieldOfView -= target * dt / zoomSpeed;
    if (camera->fieldOfView < target) camera->fieldOfView = target;
}

// Unlike narrowView, this takes a plain rate in degrees per second, and the cap is the resting
// view.
void widenView(Camera* camera, float cap, float degreesPerSecond, float dt) {
    if (!camera) return;
    camera->fieldOfView += degreesPerSecond * dt;
    if (camera->fieldOfView > cap) camera->fieldOfView = cap;
}

// curVect is the whole way to the target and aimSpeed the seconds it takes: 0.2 units in 0.25 s
// moves 0.016 in a 0.02 s frame. It has to point at the target, because the weapon follows it
// without correction.
void slideTowards(SceneObject& weapon, Vec3 target, Vec3 curVect, float aimSpeed, float dt) {
    const Vec3 here = weapon.localPosition();
    if (aimSpeed <= 0.0f) {
        weapon.setLocalPosition(target);
        return;
    }
    const Vec3 step = curVect / aimSpeed * dt;
    // The last step snaps to the target; adding it in full would overshoot and leave the weapon
    // swinging around it.
    if (distance(here, target) < length(step))
        weapon.setLocalPosition(target);
    else
        weapon.setLocalPosition(here + step);
}

void showWeaponModel(SceneObject& weapon, bool show) {
    for (Renderer* r : weapon.getAllInChildren<Renderer>(true)) {
        // The flash is left to showMuzzleFlash, or it would light up whenever the weapon is shown.
        // Hiding does include it.
        if (show && r->object().name() == kMuzzleFlashName) continue;
        r->setVisible(show);
    }
}

// Each call adds to the current angles, so shots pile up until something else turns the object
// back.
void kickBack(SceneObject* kickGO, float kickUpside, float kickSideways) {
    if (!kickGO) return;
    const Vec3 e = kickGO->localEulerAngles();
    const float sideways = Random::instance().range(-kickSideways, kickSideways);
    kickGO->setLocalEulerAngles({e.x - kickUpside, e.y - sideways, e.z});
}

// Needs a call on frames without a shot too, since that is what turns the flash and light off
// again. The random roll keeps successive flashes from looking alike.
void showMuzzleFlash(Renderer* flash, Light* light, bool shotThisFrame) {
    if (flash) {
        if (shotThisFrame)
            flash->object().setLocalRotation(angleAxis(Random::instance().range(0.0f, 360.0f), Vec3::forward()));
        flash->setVisible(shotThisFrame);
    }
    if (light) light->setOn(shotThisFrame);
}

const GuiStyle* labelStyle(const GuiSkin* skin) { return skin ? &skin->label : nullptr; }

// The first custom style is used for the loaded count, with the label style as a fallback when the
// skin has none.
const GuiStyle* numberStyle(const GuiSkin* skin) {
    if (!skin) return nullptr;
    return skin->customStyles.empty() ? &skin->label : &skin->customStyles.front();
}

void drawAmmoCounter(const SkinRef& skin, const char* caption, const std::string& loaded, int reserve) {
    gui::setSkin(skin.get());
    // Read back after setSkin, so the styles come from the skin that is in force.
    const GuiSkin* s = gui::skin();
    const float W = float(App::screenWidth());
    const float H = float(App::screenHeight());
    gui::label({W - kCounterRight, H - kCounterUp, kCounterWidth, kCounterHeight}, caption, labelStyle(s));
    gui::label({W - kCountRight, H - kCounterUp, kCounterWidth, kCounterHeight}, loaded, numberStyle(s));
    gui::label({W - kReserveRight, H - kCounterUp, kCounterWidth, kCounterHeight}, " / " + std::to_string(reserve),
               labelStyle(s));
}

void drawHalfSizeCentred(const TextureRef& image) {
    if (!image) return;
    const int w = image->width / 2;
    const int h = image->height / 2;
    const float W = float(App::screenWidth());
    const float H = float(App::screenHeight());
    gui::texture({(W - float(w)) / 2.0f, (H - float(h)) / 2.0f, float(w), float(h)}, image);
}

void drawSpreadCrosshair(const TextureRef& horizontal, const TextureRef& vertical, float triggerTime,
                         float adjustMaxCroshairSize) {
    if (!horizontal) return;
    const float w = float(horizontal->width);
    const float h = float(horizontal->height);
    const float g = triggerTime * adjustMaxCroshairSize;
    const float W = float(App::screenWidth());
    const float H = float(App::screenHeight());
    gui::texture({(W + w) / 2.0f + g, (H - h) / 2.0f, w, h}, horizontal);
    gui::texture({(W - w) / 2.0f, (H + h) / 2.0f + g, w, h}, vertical);
    gui::texture({(W - w) / 2.0f - g - w, (H - h) / 2.0f, w, h}, horizontal);
    gui::texture({(W - w) / 2.0f, (H - h) / 2.0f - g - h, w, h}, vertical);
}

void startDraw(SceneObject& weapon, const ClipRef& drawSound, SceneObject* animationObject, const char* drawClip) {
    if (AudioSource* source = weapon.get<AudioSource>()) {
        source->clip = drawSound;
        source->play();
    }
    if (AnimationPlayer* anim = animationObject ? animationObject->get<AnimationPlayer>() : nullptr) {
        anim->playOnly(drawClip);
        anim->crossFade(drawClip);
    }
    // Called even when there is no animation object or no player on it.
    heldModels::play(animationObject, heldModels::kDraw);
}

void restoreViews(SceneObject* mainCamera, SceneObject* weaponCamera, float mainFov, float weaponFov) {
    if (Camera* main = cameraOn(mainCamera)) main->fieldOfView = mainFov;
    if (Camera* held = cameraOn(weaponCamera)) held->fieldOfView = weaponFov;
}

// An object without a body counts as standing still, so driftInaccuracy lets its spread settle.
float bodySpeed(SceneObject* object) {
    RigidBody* body = object ? object->get<RigidBody>() : nullptr;
    return body ? length(body->velocity()) : 0.0f;
}

// Changes by fixed amounts per call, not per second. With increase 0.5 and decrease 0.1, moving
// while firing adds 0.6, moving alone adds 0.1, and standing without firing takes off 0.1. At
// exactly the limit speed without firing nothing changes.
float driftInaccuracy(float current, float bodySpeed, bool firing, const InaccuracyDrift& drift) {
    constexpr float kMovingSpeed = 3.0f;  // body speed above which the spread grows
    if (bodySpeed > kMovingSpeed) current += drift.decrease;
    if (firing)
        current += drift.increase;
    else if (bodySpeed < kMovingSpeed)
        current -= drift.decrease;
    if (current >= drift.maximum) current = drift.maximum;
    // Checked last, so the base wins if it is set above the maximum.
    if (current <= drift.base) current = drift.base;
    return current;
}

}  // namespace firearm
