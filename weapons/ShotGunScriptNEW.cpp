/*
 * Runs a pump of input, shots, aiming and reloads for a held shotgun. DrawWeapon() must finish
 * before selected lets the frame tick fire or reload, and Deselect() ends that. FireShotgun()
 * checks load and timing, then casts the pellets through FireOneShot(), whose frame stamp the late
 * tick reads to show the flash. Timed steps are sequences guarded by the flags reloading, playing
 * and draw, which the other methods test before acting.
 */
#include "weapons/ShotGunScriptNEW.h"

#include "flow/GameNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/base/TextFormat.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/components/Camera.h"
#include "platform/components/Light.h"
#include "platform/components/Renderer.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "weapons/FirearmParts.h"
#include "weapons/HeldModelClips.h"

namespace {
constexpr const char* kFireButton = "Fire";
constexpr const char* kReloadButton = "Reload";
constexpr const char* kAimButton = "Fire2";
constexpr const char* kRunButton = "Run";
constexpr const char* kFireClip = "ShotgunFire";
constexpr const char* kReloadClip = "ShotgunReload";
constexpr const char* kDrawClip = "Draw";
constexpr const char* kEmptyClip = "Fire";
constexpr float kReloadClipSpeed = 0.8f;
constexpr float kEmptyClipSpeed = 2.0f;
constexpr float kEmptyVolume = 0.7f;
// Shortest time between two empty clicks, held by the playing flag.
constexpr double kEmptyClickSeconds = 0.2;
// Every reload costs two reserve loads, so the reserve can reach -1.
constexpr int kLoadsPerReload = 2;
// Largest sideways part per unit forward, before inacuracy scales it.
constexpr float kSpreadRange = 0.01f;
constexpr float kWeaponCameraAimFov = 40.0f;
constexpr float kMainCameraFov = 60.0f;
constexpr float kWeaponCameraFov = 50.0f;
constexpr float kMainWidenSpeed = 120.0f;
constexpr float kWeaponWidenSpeed = 100.0f;

AnimationPlayer* animOn(const Ref<SceneObject>& o) { return o ? o->get<AnimationPlayer>() : nullptr; }
}  // namespace

void ShotGunScriptNEW::describe(ClassBuilder<ShotGunScriptNEW>& c) {
    c.field("soundDraw", &ShotGunScriptNEW::soundDraw)
        .field("soundFire", &ShotGunScriptNEW::soundFire)
        .field("soundReload", &ShotGunScriptNEW::soundReload)
        .field("soundGO", &ShotGunScriptNEW::soundGO)
        .field("soundEmpty", &ShotGunScriptNEW::soundEmpty)
        .field("weaponAnim", &ShotGunScriptNEW::weaponAnim)
        .field("Concrete", &ShotGunScriptNEW::Concrete)
        .field("Wood", &ShotGunScriptNEW::Wood)
        .field("Metal", &ShotGunScriptNEW::Metal)
        .field("Dirt", &ShotGunScriptNEW::Dirt)
        .field("Blood", &ShotGunScriptNEW::Blood)
        .field("untagged", &ShotGunScriptNEW::untagged)
        .field("layerMask", &ShotGunScriptNEW::layerMask)
        .field("muzzleFlash", &ShotGunScriptNEW::muzzleFlash)
        .field("muzzleLight", &ShotGunScriptNEW::muzzleLight)
        .field("pelletsPerShot", &ShotGunScriptNEW::pelletsPerShot)
        .field("damage", &ShotGunScriptNEW::damage)
        .field("bulletsPerMag", &ShotGunScriptNEW::bulletsPerMag)
        .field("magazines", &ShotGunScriptNEW::magazines)
        .field("fireRate", &ShotGunScriptNEW::fireRate)
        .field("reloadTime", &ShotGunScriptNEW::reloadTime)
        .field("drawTime", &ShotGunScriptNEW::drawTime)
        .field("range", &ShotGunScriptNEW::range)
        .field("force", &ShotGunScriptNEW::force)
        .field("inacuracy", &ShotGunScriptNEW::inacuracy)
        .field("hipPosition", &ShotGunScriptNEW::hipPosition)
        .field("aimPosition", &ShotGunScriptNEW::aimPosition)
        .field("aiming", &ShotGunScriptNEW::aiming)
        .field("curVect", &ShotGunScriptNEW::curVect)
        .field("aimSpeed", &ShotGunScriptNEW::aimSpeed)
        .field("zoomSpeed", &ShotGunScriptNEW::zoomSpeed)
        .field("FOV", &ShotGunScriptNEW::FOV)
        .field("bulletsLeft", &ShotGunScriptNEW::bulletsLeft)
        .field("m_LastFrameShot", &ShotGunScriptNEW::m_LastFrameShot)
        .field("nextFireTime", &ShotGunScriptNEW::nextFireTime)
        .field("reloading", &ShotGunScriptNEW::reloading)
        .field("draw", &ShotGunScriptNEW::draw)
        .field("weaponCamera", &ShotGunScriptNEW::weaponCamera)
        .field("mainCamera", &ShotGunScriptNEW::mainCamera)
        .field("playing", &ShotGunScriptNEW::playing)
        .field("selected", &ShotGunScriptNEW::selected)
        .field("mySkin", &ShotGunScriptNEW::mySkin)
        .field("kickGO", &ShotGunScriptNEW::kickGO)
        .field("kickUpside", &ShotGunScriptNEW::kickUpside)
        .field("kickSideways", &ShotGunScriptNEW::kickSideways)
        .field("crosshair", &ShotGunScriptNEW::crosshair)
        .op<&ShotGunScriptNEW::DrawWeapon>(Message::DrawWeapon)
        .op<&ShotGunScriptNEW::Deselect>(Message::Deselect)
        .op<&ShotGunScriptNEW::FireShotgun>("FireShotgun")
        .op<&ShotGunScriptNEW::FireOneShot>("FireOneShot")
        .op<&ShotGunScriptNEW::KickBack>("KickBack")
        .op<&ShotGunScriptNEW::Reload>("Reload")
        .op<&ShotGunScriptNEW::OutOfAmmo>("OutOfAmmo");
}
REGISTER_COMPONENT(ShotGunScriptNEW);

void ShotGunScriptNEW::onFirstTick() {
    // Both cameras are found by tag and the load is filled here, so values stored in the scene for
    // these fields are replaced.
    weaponCamera = World::get().findByTag(Tag::WeaponCamera);
    mainCamera = World::get().findByTag(Tag::MainCamera);
    firearm::showMuzzleFlash(muzzleFlash.get(), muzzleLight.get(), false);
    aiming = false;
    bulletsLeft = bulletsPerMag;
}

void ShotGunScriptNEW::onFrameTick() {
    const InputFace& input = Input::plain();
    if (selected) {
        // Firing comes before reloading, so when both are pressed in one frame the shot still goes
        // off, before reloading is set.
        if (input.pressed(kFireButton)) FireShotgun();
        if (input.pressed(kReloadButton)) startSequence(Reload());
    }
    // Running or reloading forces the hip position even while the aim button stays held.
    const bool wantAim = input.held(kAimButton) && !input.held(kRunButton) && !reloading;
    updateAim(wantAim);
    updateZoom();
}

// Acts on the change of state: curVect is measured once, from wherever the weapon is at that
// moment. A slide reversed halfway therefore starts from the halfway point and not from the far
// end.
void ShotGunScriptNEW::updateAim(bool wantAim) {
    SceneObject& weapon = object();
    if (wantAim && !aiming) {
        aiming = true;
        curVect = aimPosition - weapon.localPosition();
    } else if (!wantAim && aiming) {
        aiming = false;
        curVect = hipPosition - weapon.localPosition();
        firearm::showWeaponModel(weapon, true);
    }
    const Vec3 target = aiming ? aimPosition : hipPosition;
    // Exact equality ends the aimed slide; until then each tick moves the weapon further with the
    // stored curVect.
    if (aiming && weapon.localPosition() == aimPosition) return;
    firearm::slideTowards(weapon, target, curVect, aimSpeed, World::get().deltaTime());
}

void ShotGunScriptNEW::updateZoom() {
    const float dt = World::get().deltaTime();
    Camera* main = firearm::cameraOn(mainCamera.get());
    Camera* held = firearm::cameraOn(weaponCamera.get());
    // zoomSpeed governs only the narrowing. Widening uses fixed speeds, so changing that field
    // leaves the return to 60 and 50 degrees as it is.
    if (aiming) {
        firearm::narrowView(main, float(FOV), zoomSpeed, dt);
        firearm::narrowView(held, kWeaponCameraAimFov, zoomSpeed, dt);
    } else {
        firearm::widenView(main, kMainCameraFov, kMainWidenSpeed, dt);
        firearm::widenView(held, kWeaponCameraFov, kWeaponWidenSpeed, dt);
    }
}

void ShotGunScriptNEW::onLateTick() {
    // Lights the flash only in the frame that fired, so this has to run after the frame tick. The
    // initial stamp of -10 becomes a huge unsigned number that no real frame count reaches.
    firearm::showMuzzleFlash(muzzleFlash.get(), muzzleLight.get(),
                             std::uint64_t(m_LastFrameShot) == World::get().frameCount());
}

void ShotGunScriptNEW::onGui() {
    if (!selected) return;
    firearm::drawAmmoCounter(mySkin, "Ammo : ", formatWhole(bulletsLeft), magazines);
    if (!aiming) firearm::drawHalfSizeCentred(crosshair);
}

void ShotGunScriptNEW::FireShotgun() {
    if (reloading || bulletsLeft <= 0) {
        // Only an exact zero clicks. During a reload OutOfAmmo() returns at once, so the press
        // stays silent.
        if (bulletsLeft == 0) startSequence(OutOfAmmo());
        return;
    }
    // Covers a draw that starts while selected is still true, and calls made by name.
    if (draw) return;
    const float t = float(World::get().time());
    // After a pause, pulls the stale time up to just before now. With fireRate 0.1, nextFireTime
    // 2.0 and a 0.02 s frame at t = 5.0, it becomes 4.98, the shot passes and the next is due
    // after 5.1. A press at 5.05 changes nothing and is refused.
    if (nextFireTime < t - fireRate) nextFireTime = t - World::get().deltaTime();
    if (t > nextFireTime) {
        for (int i = 0; i < pelletsPerShot; ++i) FireOneShot();
        // One shell pays for all the pellets of the shot.
        --bulletsLeft;
        nextFireTime = t + fireRate;
        KickBack();
    }
}

void ShotGunScriptNEW::FireOneShot() {
    SceneObject& weapon = object();
    Random& random = Random::instance();
    const float a = random.range(-kSpreadRange, kSpreadRange);
    const float b = random.range(-kSpreadRange, kSpreadRange);
    // With the defaults each axis strays by at most 0.01 * 0.2 = 0.002 per unit forward, about 0.5
    // m at the full range of 250.
    const Vec3 direction = weapon.transformDirection({a * inacuracy, b * inacuracy, 1.0f});
    // Rays start at the parent when there is one, so sliding the weapon between hip and aim does
    // not shift their origin.
    const Vec3 origin = weapon.parent() ? weapon.parent()->position() : weapon.position();

    RayHit hit;
    if (Physics::raycast(origin, direction, hit, range, layerMask)) {
        firearm::applyPelletHit(hit, origin, direction, range, layerMask, damage, force, impactEffects());
    }
    // From here on a miss is treated like a hit: sound, flash and clip belong to the shot and not
    // to the impact.
    if (AudioSource* source = weapon.get<AudioSource>()) {
        source->clip = soundFire;
        source->play();
    }
    m_LastFrameShot = int(World::get().frameCount());
    if (AnimationPlayer* anim = animOn(weaponAnim)) {
        anim->rewind(kFireClip);
        anim->play(kFireClip);
    }
    heldModels::play(weaponAnim.get(), heldModels::kFire);
}

firearm::ImpactEffects ShotGunScriptNEW::impactEffects() const {
    // All six are plain pointers of one type, so a swapped order would still compile and show the
    // wrong effect. The component keeps ownership.
    return {Concrete.get(), Wood.get(), Metal.get(), Dirt.get(), Blood.get(), untagged.get()};
}

void ShotGunScriptNEW::KickBack() { firearm::kickBack(kickGO.get(), kickUpside, kickSideways); }

Sequence ShotGunScriptNEW::Reload() {
    if (reloading) co_return;
    // Set before the wait so that a second press cannot start another reload; it also blocks
    // firing and aiming.
    reloading = true;
    // A full load or a reserve of zero or less skips the wait and costs nothing.
    if (magazines > 0 && bulletsLeft < bulletsPerMag) {
        if (AnimationPlayer* anim = animOn(weaponAnim)) {
            anim->setClipSpeed(kReloadClip, kReloadClipSpeed);
            anim->playOnly(kReloadClip);
            anim->crossFade(kReloadClip);
        }
        heldModels::play(weaponAnim.get(), heldModels::kReload, reloadTime);
        if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(soundReload);
        co_await wait(reloadTime);
        // Charged only after the wait, so a reload stopped part-way costs nothing. From 5 the
        // reserve goes 3, 1, -1, and then the check above refuses. Shells still loaded are not
        // added: 30 of 50 becomes 50.
        magazines -= kLoadsPerReload;
        bulletsLeft = bulletsPerMag;
    }
    reloading = false;
}

Sequence ShotGunScriptNEW::OutOfAmmo() {
    // Presses within 0.2 s of a click are dropped, so clicks do not pile up.
    if (reloading || playing) co_return;
    playing = true;
    // The click has its own audio source, which leaves the clip on the weapon's source alone.
    if (AudioSource* click = soundGO ? soundGO->get<AudioSource>() : nullptr) {
        click->clip = soundEmpty;
        click->volume = kEmptyVolume;
        click->play();
    }
    if (AnimationPlayer* anim = animOn(weaponAnim)) {
        anim->setClipSpeed(kEmptyClip, kEmptyClipSpeed);
        anim->play(kEmptyClip);
    }
    co_await wait(kEmptyClickSeconds);
    playing = false;
}

Sequence ShotGunScriptNEW::DrawWeapon() {
    // A switch stops the click sequence part-way; the new draw must not inherit it.
    playing = false;
    draw = true;
    firearm::startDraw(object(), soundDraw, weaponAnim.get(), kDrawClip);
    co_await wait(drawTime);
    draw = false;
    // A reload stopped by a weapon switch never reaches its own reset; without this line the
    // shotgun would refuse to fire, aim or reload.
    reloading = false;
    // Set last, so input counts only once drawTime has passed.
    selected = true;
}

void ShotGunScriptNEW::Deselect() {
    selected = false;
    firearm::restoreViews(mainCamera.get(), weaponCamera.get(), kMainCameraFov, kWeaponCameraFov);
    // Puts the weapon straight back at the hip without a slide, so the next draw starts from
    // there.
    object().setLocalPosition(hipPosition);
}
