/*
 * Runs one scoped rifle from trigger to impact. While selected, each frame reads fire and reload,
 * then settles aim, zoom and spread bounds, and last moves triggerTime, which feeds both the next
 * shot's cone and the crosshair. A shot passes the rate gate in fireSniper, is cast by
 * fireOneBullet, and leaves its frame number for the late tick to show the flash. Reload, empty
 * click and draw are sequences that wait part-way and steer the frame code through the flags
 * reloading, playing, draw and selected.
 */
#include "weapons/SniperScript.h"

#include "flow/GameNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OneShotAudio.h"
#include "platform/base/Random.h"
#include "platform/base/TextFormat.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/components/Camera.h"
#include "platform/components/Light.h"
#include "platform/components/Renderer.h"
#include "platform/core/App.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "weapons/HeldModelClips.h"

namespace {
constexpr const char* kFireButton = "Fire";
constexpr const char* kReloadButton = "Reload";
constexpr const char* kAimButton = "Fire2";
constexpr const char* kRunButton = "Run";
constexpr const char* kFireClip = "sniperFire";
constexpr const char* kReloadClip = "Reload";
constexpr const char* kDrawClip = "Draw";
constexpr float kShotVolume = 0.7f;
constexpr float kPitchLow = 0.95f;
constexpr float kPitchHigh = 1.05f;
// Waited both before and after the click, so clicks come at least 0.4 s apart.
constexpr double kEmptyClickSeconds = 0.2;
// Shots follow the view: a narrow cone, further narrowed by a third.
constexpr float kSpreadRange = 0.05f;
constexpr float kSpreadDivisor = 3.0f;
constexpr float kWeaponCameraScopeFov = 40.0f;
constexpr float kMainCameraFov = 60.0f;
constexpr float kWeaponCameraFov = 50.0f;
// Leaving the scope widens the view in 0.2 s.
constexpr float kMainWidenSpeed = 300.0f;
constexpr float kWeaponWidenSpeed = 250.0f;
constexpr float kScopeLeft = 0.125f;
constexpr float kScopeWidth = 0.75f;

AnimationPlayer* animOn(const Ref<SceneObject>& o) { return o ? o->get<AnimationPlayer>() : nullptr; }
}  // namespace

void SniperScript::describe(ClassBuilder<SniperScript>& c) {
    // The mode names follow the order of FireMode's values, semi 0 and auto_ 1; keep both lists in
    // step.
    c.field("Mode", &SniperScript::Mode, {"semi", "auto"})
        .field("soundFire", &SniperScript::soundFire)
        .field("soundReload", &SniperScript::soundReload)
        .field("soundEmpty", &SniperScript::soundEmpty)
        .field("soundDraw", &SniperScript::soundDraw)
        .field("weaponAnim", &SniperScript::weaponAnim)
        .field("Concrete", &SniperScript::Concrete)
        .field("Wood", &SniperScript::Wood)
        .field("Metal", &SniperScript::Metal)
        .field("Dirt", &SniperScript::Dirt)
        .field("Blood", &SniperScript::Blood)
        .field("untagged", &SniperScript::untagged)
        .field("layerMask", &SniperScript::layerMask)
        .field("muzzleFlash", &SniperScript::muzzleFlash)
        .field("muzzleLight", &SniperScript::muzzleLight)
        .field("damage", &SniperScript::damage)
        .field("bulletsPerMag", &SniperScript::bulletsPerMag)
        .field("magazines", &SniperScript::magazines)
        .field("reloadTime", &SniperScript::reloadTime)
        .field("drawTime", &SniperScript::drawTime)
        .field("bulletsLeft", &SniperScript::bulletsLeft)
        .field("fireRate", &SniperScript::fireRate)
        .field("range", &SniperScript::range)
        .field("force", &SniperScript::force)
        .field("baseInaccuracy", &SniperScript::baseInaccuracy)
        .field("maximumInaccuracy", &SniperScript::maximumInaccuracy)
        .field("inaccuracyIncreaseOverTime", &SniperScript::inaccuracyIncreaseOverTime)
        .field("inaccuracyDecreaseOverTime", &SniperScript::inaccuracyDecreaseOverTime)
        .field("triggerTime", &SniperScript::triggerTime)
        .field("baseInaccuracyAIM", &SniperScript::baseInaccuracyAIM)
        .field("baseInaccuracyHIP", &SniperScript::baseInaccuracyHIP)
        .field("maxInaccuracyHIP", &SniperScript::maxInaccuracyHIP)
        .field("maxInaccuracyAIM", &SniperScript::maxInaccuracyAIM)
        .field("hipPosition", &SniperScript::hipPosition)
        .field("aimPosition", &SniperScript::aimPosition)
        .field("aiming", &SniperScript::aiming)
        .field("curVect", &SniperScript::curVect)
        .field("aimSpeed", &SniperScript::aimSpeed)
        .field("scopeTime", &SniperScript::scopeTime)
        .field("inScope", &SniperScript::inScope)
        .field("scopeTexture", &SniperScript::scopeTexture)
        .field("zoomSpeed", &SniperScript::zoomSpeed)
        .field("FOV", &SniperScript::FOV)
        .field("kickGO", &SniperScript::kickGO)
        .field("kickUpside", &SniperScript::kickUpside)
        .field("kickSideways", &SniperScript::kickSideways)
        .field("mySkin", &SniperScript::mySkin)
        .field("m_LastFrameShot", &SniperScript::m_LastFrameShot)
        .field("nextFireTime", &SniperScript::nextFireTime)
        .field("reloading", &SniperScript::reloading)
        .field("draw", &SniperScript::draw)
        .field("weaponCamera", &SniperScript::weaponCamera)
        .field("mainCamera", &SniperScript::mainCamera)
        .field("player", &SniperScript::player)
        .field("selected", &SniperScript::selected)
        .field("isFiring", &SniperScript::isFiring)
        .field("playing", &SniperScript::playing)
        .field("crosshairFirstModeHorizontal", &SniperScript::crosshairFirstModeHorizontal)
        .field("crosshairFirstModeVertical", &SniperScript::crosshairFirstModeVertical)
        .field("adjustMaxCroshairSize", &SniperScript::adjustMaxCroshairSize)
        .op<&SniperScript::DrawWeapon>(Message::DrawWeapon)
        .op<&SniperScript::Deselect>(Message::Deselect)
        .op<&SniperScript::fireSniper>("fireSniper")
        .op<&SniperScript::fireOneBullet>("fireOneBullet")
        .op<&SniperScript::KickBack>("KickBack")
        .op<&SniperScript::PlayAudioClip>("PlayAudioClip")
        .op<&SniperScript::Reload>("Reload")
        .op<&SniperScript::OutOfAmmo>("OutOfAmmo");
}
REGISTER_COMPONENT(SniperScript);

// The tag lookups and the full magazine replace whatever the scene set for the cameras, the player
// and bulletsLeft.
void SniperScript::onFirstTick() {
    weaponCamera = World::get().findByTag(Tag::WeaponCamera);
    mainCamera = World::get().findByTag(Tag::MainCamera);
    player = World::get().findByTag(Tag::Player);
    firearm::showMuzzleFlash(muzzleFlash.get(), muzzleLight.get(), false);
    aiming = false;
    bulletsLeft = float(bulletsPerMag);
}

// The order matters: updateAimAndScope settles inScope, updateZoomAndBounds picks the bounds from
// it, and updateInaccuracy then works with the same frame's bounds.
void SniperScript::onFrameTick() {
    if (!selected) return;
    readFireInput();
    if (Input::plain().pressed(kReloadButton)) startSequence(Reload());
    updateAimAndScope();
    updateZoomAndBounds();
    updateInaccuracy();
    // Cleared last, so updateInaccuracy has already seen the shot: firing at 10.0 with fireRate
    // 0.1 puts nextFireTime at 10.1, and isFiring ends with that frame.
    if (nextFireTime > float(World::get().time())) isFiring = false;
}

void SniperScript::readFireInput() {
    const InputFace& input = Input::plain();
    const bool pressed = input.pressed(kFireButton);
    const bool autoHeld = Mode == FireMode::auto_ && input.held(kFireButton);
    if (pressed && Mode == FireMode::semi) fireSniper();
    if (autoHeld) fireSniper();
    // Tested after the shot, so the round that empties the magazine does not set isFiring.
    if ((pressed || autoHeld) && bulletsLeft > 0.0f) isFiring = true;
}

void SniperScript::updateAimAndScope() {
    const InputFace& input = Input::plain();
    const bool wantAim = input.held(kAimButton) && !input.held(kRunButton) && !reloading;
    SceneObject& weapon = object();
    const float now = float(World::get().time());
    if (wantAim && !aiming) {
        aiming = true;
        // The path is measured once per change and from the present position, so an aim broken off
        // half-way slides back from where it stands.
        curVect = aimPosition - weapon.localPosition();
        // With aimSpeed 0.25, an aim begun at 10.0 and held opens the scope on the first frame at
        // or after 10.25.
        scopeTime = now + aimSpeed;
    } else if (!wantAim && aiming) {
        aiming = false;
        inScope = false;
        curVect = hipPosition - weapon.localPosition();
        firearm::showWeaponModel(weapon, true);
    }
    const Vec3 target = aiming ? aimPosition : hipPosition;
    if (!(aiming && weapon.localPosition() == aimPosition))
        firearm::slideTowards(weapon, target, curVect, aimSpeed, World::get().deltaTime());
    if (aiming && now >= scopeTime && !inScope) {
        inScope = true;
        firearm::showWeaponModel(weapon, false);
    }
}

// The bounds are rewritten each frame from the AIM or HIP pair, so a value put into baseInaccuracy
// or maximumInaccuracy elsewhere lasts only until this call.
void SniperScript::updateZoomAndBounds() {
    const float dt = World::get().deltaTime();
    Camera* main = firearm::cameraOn(mainCamera.get());
    Camera* held = firearm::cameraOn(weaponCamera.get());
    if (inScope) {
        baseInaccuracy = baseInaccuracyAIM;
        maximumInaccuracy = maxInaccuracyAIM;
        firearm::narrowView(main, float(FOV), zoomSpeed, dt);
        firearm::narrowView(held, kWeaponCameraScopeFov, zoomSpeed, dt);
    } else {
        baseInaccuracy = baseInaccuracyHIP;
        maximumInaccuracy = maxInaccuracyHIP;
        firearm::widenView(main, kMainCameraFov, kMainWidenSpeed, dt);
        firearm::widenView(held, kWeaponCameraFov, kWeaponWidenSpeed, dt);
    }
}

// Steps per frame, not per second, as the rifle's.
void SniperScript::updateInaccuracy() {
    // The braces are positional: step up, step down, lower bound, upper bound. All four are
    // floats, so a swap would still compile.
    triggerTime = firearm::driftInaccuracy(
        triggerTime, firearm::bodySpeed(player.get()), isFiring,
        {inaccuracyIncreaseOverTime, inaccuracyDecreaseOverTime, baseInaccuracy, maximumInaccuracy});
}

void SniperScript::onLateTick() {
    // Matching the frame number limits the flash to the frame of the shot. The initial -1 becomes
    // the largest 64-bit value here and so matches no early frame.
    const bool shot = std::uint64_t(m_LastFrameShot) == World::get().frameCount();
    firearm::showMuzzleFlash(muzzleFlash.get(), muzzleLight.get(), shot && !inScope);
}

void SniperScript::onGui() {
    if (!selected) return;
    firearm::drawAmmoCounter(mySkin, "Bullets : ", formatGeneral(bulletsLeft), magazines);
    const float W = float(App::screenWidth());
    const float H = float(App::screenHeight());
    if (scopeTexture && inScope)
        gui::texture({W * kScopeLeft, 0.0f, W * kScopeWidth, H}, scopeTexture);
    else if (crosshairFirstModeHorizontal && !aiming)
        firearm::drawSpreadCrosshair(crosshairFirstModeHorizontal, crosshairFirstModeVertical, triggerTime,
                                     adjustMaxCroshairSize);
}

void SniperScript::fireSniper() {
    if (reloading || bulletsLeft <= 0.0f) {
        // OutOfAmmo returns at once during a reload or a running click, so a held trigger may ask
        // every frame.
        if (bulletsLeft == 0.0f) startSequence(OutOfAmmo());
        return;
    }
    const float t = float(World::get().time());
    // After a pause longer than fireRate the old time is pulled up to one frame ago, just far
    // enough back for the loop to run.
    if (nextFireTime < t - fireRate) nextFireTime = t - World::get().deltaTime();
    while (nextFireTime < t) {
        fireOneBullet();
        nextFireTime = t + fireRate;
    }
}

void SniperScript::fireOneBullet() {
    if (nextFireTime > float(World::get().time()) || draw) {
        if (bulletsLeft <= 0.0f) startSequence(OutOfAmmo());
        return;
    }
    SceneObject& weapon = object();
    // The direction comes from the main camera but the start point from the weapon's parent; where
    // either is absent, the weapon itself stands in.
    SceneObject& view = mainCamera ? *mainCamera : weapon;
    Random& random = Random::instance();
    const float a = random.range(-kSpreadRange, kSpreadRange);
    const float b = random.range(-kSpreadRange, kSpreadRange);
    // With triggerTime at 1.5 the factor is 0.5, so each sideways offset stays within 0.05 * 0.5 =
    // 0.025 per unit forward.
    const float spread = triggerTime / kSpreadDivisor;
    const Vec3 direction = view.transformDirection({a * spread, b * spread, 1.0f});
    const Vec3 origin = weapon.parent() ? weapon.parent()->position() : weapon.position();

    RayHit hit;
    if (Physics::raycast(origin, direction, hit, range, layerMask))
        firearm::applyPelletHit(hit, origin, direction, range, layerMask, damage, force, impactEffects());

    // From here on a miss costs the same as a hit: sound, flash, recoil and one round.
    PlayAudioClip(soundFire, weapon.position(), kShotVolume);
    m_LastFrameShot = int(World::get().frameCount());
    if (AnimationPlayer* anim = animOn(weaponAnim)) {
        anim->rewind(kFireClip);
        anim->play(kFireClip);
    }
    heldModels::play(weaponAnim.get(), heldModels::kFire);
    bulletsLeft -= 1.0f;
    KickBack();
}

// The pointers are borrowed from the shared_ptr members. The list is positional and its entries
// share one type, so a swap would compile and show the wrong effect.
firearm::ImpactEffects SniperScript::impactEffects() const {
    return {Concrete.get(), Wood.get(), Metal.get(), Dirt.get(), Blood.get(), untagged.get()};
}

void SniperScript::KickBack() { firearm::kickBack(kickGO.get(), kickUpside, kickSideways); }

void SniperScript::PlayAudioClip(const ClipRef& clip, Vec3 position, float volume) {
    playClipAt(clip, position, volume, Random::instance().range(kPitchLow, kPitchHigh));
}

// Swaps a whole magazine: rounds left in the old one are lost, so 10 of 50 with 5 magazines
// becomes 50 with 4. With a full magazine or no reserve it ends without waiting.
Sequence SniperScript::Reload() {
    if (reloading) co_return;
    reloading = true;
    if (magazines > 0 && bulletsLeft < float(bulletsPerMag)) {
        if (AnimationPlayer* anim = animOn(weaponAnim)) {
            anim->setClipSpeed(kReloadClip, 1.0f);
            anim->playOnly(kReloadClip);
            anim->crossFade(kReloadClip);
        }
        heldModels::play(weaponAnim.get(), heldModels::kReload, reloadTime);
        if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(soundReload);
        co_await wait(reloadTime);
        // Taken only after the wait, so a reload cut short by a weapon switch costs no magazine.
        --magazines;
        bulletsLeft = float(bulletsPerMag);
    }
    reloading = false;
}

Sequence SniperScript::OutOfAmmo() {
    if (reloading || playing) co_return;
    playing = true;
    co_await wait(kEmptyClickSeconds);
    PlayAudioClip(soundEmpty, object().position(), kShotVolume);
    co_await wait(kEmptyClickSeconds);
    playing = false;
}

Sequence SniperScript::DrawWeapon() {
    // A switch stops the click sequence part-way; the new draw must not inherit it.
    playing = false;
    draw = true;
    firearm::startDraw(object(), soundDraw, weaponAnim.get(), kDrawClip);
    co_await wait(drawTime);
    draw = false;
    // A switch during a reload stops that sequence before it clears reloading; left set, the flag
    // would block firing, aiming and later reloads.
    reloading = false;
    selected = true;
}

// Undoes what the scope changed. Without it, a switch while scoped would leave the main camera
// narrowed for the next weapon and this model hidden at its next draw.
void SniperScript::Deselect() {
    selected = false;
    firearm::restoreViews(mainCamera.get(), weaponCamera.get(), kMainCameraFov, kWeaponCameraFov);
    inScope = false;
    object().setLocalPosition(hipPosition);
    firearm::showWeaponModel(object(), true);
}
