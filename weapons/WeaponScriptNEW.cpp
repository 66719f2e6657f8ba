/*
 * Drives a held firearm, from input through shot timing to what a shot does in the world. Each
 * frame reads the fire and reload buttons, moves the aim and camera zoom, updates the spread, and
 * then handles a change of fire mode. Single, automatic and launcher fire share one timing
 * routine, while a burst runs as a sequence of its own; they all meet in nextFireTime, which tells
 * when the next shot may leave. A bullet is a ray whose hit is passed through a table of tags that
 * decides damage and effects. The late tick then shows the muzzle flash if a bullet left in that
 * frame.
 */
#include "weapons/WeaponScriptNEW.h"

#include <algorithm>

#include "flow/GameController.h"
#include "flow/GameNames.h"
#include "flow/InputActions.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OneShotAudio.h"
#include "platform/base/Random.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/components/Camera.h"
#include "platform/components/Light.h"
#include "platform/components/Renderer.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "weapons/FirearmParts.h"
#include "weapons/HeldModelClips.h"

namespace {
constexpr float kShotVolume = 0.7f;
// Each shot sound gets a random pitch between these two, so that rapid fire does not repeat one
// identical sound.
constexpr float kMinShotPitch = 0.95f;
constexpr float kMaxShotPitch = 1.05f;
// At a triggerTime of 5 the sideways offset reaches 0.05 per unit forward, which is 5 units off on
// each axis at 100 units distance.
constexpr float kSpread = 0.01f;  // per unit of triggerTime, each axis
// How long firing and reloading input stays blocked while the mode changes, because both mode
// sequences clear selected for this time.
constexpr double kModeSwitchSeconds = 0.6;
// Field-of-view targets of the two cameras: aimed, then from the hip.
constexpr float kAimedWeaponFov = 40.0f;
constexpr float kHipMainFov = 60.0f;
constexpr float kHipWeaponFov = 50.0f;
constexpr float kMainWidenRate = 120.0f;    // degrees per second
constexpr float kWeaponWidenRate = 100.0f;  // degrees per second
// Divided by zoomSpeed to give degrees per second: with a zoomSpeed of 0.5 the weapon camera
// narrows at 80 degrees per second, so 50 to 40 takes 0.125 s.
constexpr float kWeaponNarrowScale = 40.0f;
// Sent in addition to the weapon's ordinary damage, as a separate message.
constexpr int kMachineGunBulletDamage = 5;
constexpr float kHeliBulletHit = 1.0f;
constexpr const char* kFireClip = "Fire";
constexpr const char* kSwitchClip = "SwitchAnim";
constexpr const char* kLauncherFireClip = "FireGL";
}  // namespace

// The names stand in the order of the fireMode enumerators, so a new mode needs its name at the
// same position. The list is built once, and the returned reference stays valid.
const std::vector<std::string>& WeaponScriptNEW::fireModeNames() {
    static const std::vector<std::string> names{"none", "semi", "auto", "burst", "launcher"};
    return names;
}

// Ties text names to fields and operations. The strings are separate from the C++ identifiers, so
// renaming a member does not rename its entry here. DrawWeapon and Deselect are bound through
// shared Message constants, so that sender and receiver use the same name.
void WeaponScriptNEW::describe(ClassBuilder<WeaponScriptNEW>& c) {
    const std::vector<std::string>& modes = fireModeNames();
    c.field("currentMode", &WeaponScriptNEW::currentMode, modes)
        .field("firstMode", &WeaponScriptNEW::firstMode, modes)
        .field("secondMode", &WeaponScriptNEW::secondMode, modes)
        .field("ammoMode", &WeaponScriptNEW::ammoMode, {"Magazines", "Bullets"})
        .field("canReloadLauncher", &WeaponScriptNEW::canReloadLauncher)
        .field("soundDraw", &WeaponScriptNEW::soundDraw)
        .field("soundFire", &WeaponScriptNEW::soundFire)
        .field("soundReload", &WeaponScriptNEW::soundReload)
        .field("soundEmpty", &WeaponScriptNEW::soundEmpty)
        .field("switchModeSound", &WeaponScriptNEW::switchModeSound)
        .field("weaponAnim", &WeaponScriptNEW::weaponAnim)
        .field("Concrete", &WeaponScriptNEW::Concrete)
        .field("Wood", &WeaponScriptNEW::Wood)
        .field("Metal", &WeaponScriptNEW::Metal)
        .field("Dirt", &WeaponScriptNEW::Dirt)
        .field("Blood", &WeaponScriptNEW::Blood)
        .field("untagged", &WeaponScriptNEW::untagged)
        .field("layerMask", &WeaponScriptNEW::layerMask)
        .field("muzzleFlash", &WeaponScriptNEW::muzzleFlash)
        .field("muzzleLight", &WeaponScriptNEW::muzzleLight)
        .field("damage", &WeaponScriptNEW::damage)
        .field("bulletsPerMag", &WeaponScriptNEW::bulletsPerMag)
        .field("magazines", &WeaponScriptNEW::magazines)
        .field("fireRate", &WeaponScriptNEW::fireRate)
        .field("fireRateFirstMode", &WeaponScriptNEW::fireRateFirstMode)
        .field("fireRateSecondMode", &WeaponScriptNEW::fireRateSecondMode)
        .field("reloadTime", &WeaponScriptNEW::reloadTime)
        .field("reloadAnimSpeed", &WeaponScriptNEW::reloadAnimSpeed)
        .field("drawTime", &WeaponScriptNEW::drawTime)
        .field("range", &WeaponScriptNEW::range)
        .field("force", &WeaponScriptNEW::force)
        .field("baseInaccuracy", &WeaponScriptNEW::baseInaccuracy)
        .field("baseInaccuracyAIM", &WeaponScriptNEW::baseInaccuracyAIM)
        .field("baseInaccuracyHIP", &WeaponScriptNEW::baseInaccuracyHIP)
        .field("inaccuracyIncreaseOverTime", &WeaponScriptNEW::inaccuracyIncreaseOverTime)
        .field("inaccuracyDecreaseOverTime", &WeaponScriptNEW::inaccuracyDecreaseOverTime)
        .field("maximumInaccuracy", &WeaponScriptNEW::maximumInaccuracy)
        .field("maxInaccuracyHIP", &WeaponScriptNEW::maxInaccuracyHIP)
        .field("maxInaccuracyAIM", &WeaponScriptNEW::maxInaccuracyAIM)
        .field("triggerTime", &WeaponScriptNEW::triggerTime)
        .field("hipPosition", &WeaponScriptNEW::hipPosition)
        .field("aimPosition", &WeaponScriptNEW::aimPosition)
        .field("aiming", &WeaponScriptNEW::aiming)
        .field("zoomSpeed", &WeaponScriptNEW::zoomSpeed)
        .field("FOV", &WeaponScriptNEW::FOV)
        .field("bulletsLeft", &WeaponScriptNEW::bulletsLeft)
        .field("m_LastFrameShot", &WeaponScriptNEW::m_LastFrameShot)
        .field("nextFireTime", &WeaponScriptNEW::nextFireTime)
        .field("reloading", &WeaponScriptNEW::reloading)
        .field("draw", &WeaponScriptNEW::draw)
        .field("weaponCamera", &WeaponScriptNEW::weaponCamera)
        .field("mainCamera", &WeaponScriptNEW::mainCamera)
        .field("playing", &WeaponScriptNEW::playing)
        .field("selected", &WeaponScriptNEW::selected)
        .field("player", &WeaponScriptNEW::player)
        .field("isFiring", &WeaponScriptNEW::isFiring)
        .field("bursting", &WeaponScriptNEW::bursting)
        .field("shotsPerBurst", &WeaponScriptNEW::shotsPerBurst)
        .field("burstTime", &WeaponScriptNEW::burstTime)
        .field("mySkin", &WeaponScriptNEW::mySkin)
        .field("projectilePrefab", &WeaponScriptNEW::projectilePrefab)
        .field("projectileSpeed", &WeaponScriptNEW::projectileSpeed)
        .field("projectiles", &WeaponScriptNEW::projectiles)
        .field("launchPosition", &WeaponScriptNEW::launchPosition)
        .field("fireLauncherAnimGO", &WeaponScriptNEW::fireLauncherAnimGO)
        .field("soundReloadLauncher", &WeaponScriptNEW::soundReloadLauncher)
        .field("launcjerReload", &WeaponScriptNEW::launcjerReload)
        .field("launcherReloadTime", &WeaponScriptNEW::launcherReloadTime)
        .field("reloadlauncher", &WeaponScriptNEW::reloadlauncher)
        .field("rocket", &WeaponScriptNEW::rocket)
        .field("kickGO", &WeaponScriptNEW::kickGO)
        .field("kickUpside", &WeaponScriptNEW::kickUpside)
        .field("kickSideways", &WeaponScriptNEW::kickSideways)
        .field("crosshairFirstModeHorizontal", &WeaponScriptNEW::crosshairFirstModeHorizontal)
        .field("crosshairFirstModeVertical", &WeaponScriptNEW::crosshairFirstModeVertical)
        .field("crosshairSecondMode", &WeaponScriptNEW::crosshairSecondMode)
        .field("adjustMaxCroshairSize", &WeaponScriptNEW::adjustMaxCroshairSize)
        .field("canSwicthMode", &WeaponScriptNEW::canSwicthMode)
        .field("initialPosition", &WeaponScriptNEW::initialPosition)
        .op<&WeaponScriptNEW::fireSemi>("fireSemi")
        .op<&WeaponScriptNEW::fireLauncher>("fireLauncher")
        .op<&WeaponScriptNEW::fireBurst>("fireBurst")
        .op<&WeaponScriptNEW::fireOneBullet>("fireOneBullet")
        .op<&WeaponScriptNEW::fireProjectile>("fireProjectile")
        .op<&WeaponScriptNEW::PlayAudioClip>("PlayAudioClip")
        .op<&WeaponScriptNEW::KickBack>("KickBack")
        .op<&WeaponScriptNEW::FirstFireMode>("FirstFireMode")
        .op<&WeaponScriptNEW::SecondFireMode>("SecondFireMode")
        .op<&WeaponScriptNEW::Reload>("Reload")
        .op<&WeaponScriptNEW::OutOfAmmo>("OutOfAmmo")
        .op<&WeaponScriptNEW::ReloadLauncher>("ReloadLauncher")
        .op<&WeaponScriptNEW::DisableProjectileRenderer>("DisableProjectileRenderer")
        .op<&WeaponScriptNEW::EnableProjectileRenderer>("EnableProjectileRenderer")
        .op<&WeaponScriptNEW::DrawWeapon>(Message::DrawWeapon)
        .op<&WeaponScriptNEW::Deselect>(Message::Deselect);
}
REGISTER_COMPONENT(WeaponScriptNEW);

// ---------------------------------------------------------------- helpers

AnimationPlayer* WeaponScriptNEW::weaponAnimation() const {
    // Null when no object is set or it has no animation player; callers test the result and go on
    // without the animation.
    return weaponAnim ? weaponAnim->get<AnimationPlayer>() : nullptr;
}

Camera* WeaponScriptNEW::cameraOf(const Ref<SceneObject>& holder) const {
    // Null for an empty holder or one without a camera, in which case zoom skips that view but
    // still sets the spread bounds.
    return holder ? holder->get<Camera>() : nullptr;
}

// ---------------------------------------------------------------- ticks

void WeaponScriptNEW::onFirstTick() {
    World& world = World::get();
    weaponCamera = world.findByTag(Tag::WeaponCamera);
    mainCamera = world.findByTag(Tag::MainCamera);
    player = findPlayerBody();
    showMuzzleFlash(false);
    aiming = false;
    bulletsLeft = bulletsPerMag;
    currentMode = firstMode;
    // Replaces whatever fireRate the scene gave; from here on the rate follows the current mode.
    fireRate = fireRateFirstMode;
    // A launcher's visible rocket is found by name; a scene's own choice stays when there is none.
    if (firstMode == fireMode::launcher)
        if (SceneObject* model = world.findByName(ObjectName::RocketModel)) rocket = model;
    // Turns the reserve into loose bullets: 5 magazines of 50 become 250. This must happen only
    // once, or the reserve would be multiplied again.
    if (ammoMode == Ammo::Bullets) magazines *= bulletsPerMag;
}

// Enemies carry "HitBox" colliders too: the player's is the one under the
// player that holds this weapon (the first "Player"-tagged ancestor, or the
// root), else the first one found.
SceneObject* WeaponScriptNEW::findPlayerBody() const {
    SceneObject* holder = &object();
    while (holder->parent() && !holder->hasTag(Tag::Player)) holder = holder->parent();
    // The tag alone is not enough, so each candidate is checked for being the holder itself or
    // lying below it.
    const std::vector<SceneObject*> bodies = World::get().findAllByTag(Tag::HitBox);
    for (SceneObject* body : bodies)
        if (body == holder || body->isDescendantOf(*holder)) return body;
    // With no tagged body in the scene the result is null and player stays empty.
    return bodies.empty() ? nullptr : bodies.front();
}

// The order matters: firing sets isFiring, zoom picks the spread bounds, and updateInaccuracy uses
// both before isFiring is cleared. Only fire and reload input depend on selected; aiming, zoom and
// mode switching are handled either way.
void WeaponScriptNEW::onFrameTick() {
    if (selected) readFireInput();
    toggleAim();
    zoom();
    updateInaccuracy();
    // Once a shot has moved nextFireTime ahead, the flag has done its work for this frame. It
    // therefore marks the frames of shots rather than the time the button is held.
    if (nextShotDue()) isFiring = false;
    switchFireMode();
}

void WeaponScriptNEW::readFireInput() {
    const InputFace& input = Input::touch();
    if (input.pressed(Button::Fire)) {
        if (currentMode == fireMode::semi) fireSemi();
        if (currentMode == fireMode::launcher) fireLauncher();
        if (currentMode == fireMode::burst) startSequence(fireBurst());
        // Tested after the shot, so a single shot that uses the last bullet does not set the flag.
        if (bulletsLeft > 0) isFiring = true;
    }
    if (input.held(Button::Fire) && currentMode == fireMode::automatic) {
        // Called in each frame the button is held; fireOnCadence decides which of these calls
        // fires. With a fireRate of 0.1 and frames of 0.03 s, a shot leaves on every fourth frame,
        // 0.12 s apart.
        fireSemi();
        if (bulletsLeft > 0) isFiring = true;
    }
    if (input.pressed(Button::Reload)) startSequence(Reload());
}

// The aim toggle does not wait for the weapon to be drawn.
void WeaponScriptNEW::toggleAim() {
    const InputFace& input = Input::touch();
    // Running or reloading blocks the toggle in both directions, so a weapon already aimed stays
    // aimed.
    if (!input.pressed(Button::Fire2) || input.held(Button::Run) || reloading) return;
    aiming = !aiming;
    // The weapon jumps to its new place at once, while zoom moves the fields of view over the
    // following frames.
    object().setLocalPosition(aiming ? aimPosition : initialPosition);
}

void WeaponScriptNEW::zoom() {
    const float dt = Clock::deltaTime();
    Camera* mainView = cameraOf(mainCamera);
    Camera* weaponView = cameraOf(weaponCamera);
    if (aiming) {
        // The bounds change with the aim state in the same frame, before updateInaccuracy reads
        // them.
        baseInaccuracy = baseInaccuracyAIM;
        maximumInaccuracy = maxInaccuracyAIM;
        const float mainTarget = float(FOV);
        // Without a zoom time there is nothing to scale the step by: go straight there.
        const bool instant = zoomSpeed <= 0.0f;
        if (mainView) {
            // The step grows with the target itself: a FOV of 40 and a zoomSpeed of 0.5 give 80
            // degrees per second, so 60 to 40 takes 0.25 s. A smaller zoomSpeed zooms faster.
            if (!instant) mainView->fieldOfView -= mainTarget * dt / zoomSpeed;
            if (instant || mainView->fieldOfView < mainTarget) mainView->fieldOfView = mainTarget;
        }
        if (weaponView) {
            if (!instant) weaponView->fieldOfView -= kWeaponNarrowScale * dt / zoomSpeed;
            if (instant || weaponView->fieldOfView < kAimedWeaponFov) weaponView->fieldOfView = kAimedWeaponFov;
        }
    } else {
        baseInaccuracy = baseInaccuracyHIP;
        maximumInaccuracy = maxInaccuracyHIP;
        // Widening ignores zoomSpeed. From 40 back to 60 takes about 0.17 s at 120 degrees per
        // second, and the minimum keeps the last step from overshooting.
        if (mainView) mainView->fieldOfView = std::min(mainView->fieldOfView + kMainWidenRate * dt, kHipMainFov);
        if (weaponView)
            weaponView->fieldOfView = std::min(weaponView->fieldOfView + kWeaponWidenRate * dt, kHipWeaponFov);
    }
}

// Steps per frame, deliberately not scaled by the frame time.
void WeaponScriptNEW::updateInaccuracy() {
    // The new value replaces triggerTime, which is both the input of the next frame's step and the
    // factor fireOneBullet applies to its random offsets.
    triggerTime = firearm::driftInaccuracy(
        triggerTime, firearm::bodySpeed(player.get()), isFiring,
        {inaccuracyIncreaseOverTime, inaccuracyDecreaseOverTime, baseInaccuracy, maximumInaccuracy});
}

// True while nextFireTime still lies in the future, that is, during the pause after a shot.
bool WeaponScriptNEW::nextShotDue() const { return nextFireTime > float(Clock::time()); }

void WeaponScriptNEW::switchFireMode() {
    if (!Input::touch().pressed(Button::SwitchFireMode)) return;
    // A weapon without a second mode never switches, and canSwicthMode keeps a second switch from
    // starting while one is under way.
    if (secondMode == fireMode::none || !canSwicthMode) return;
    startSequence(currentMode == firstMode ? SecondFireMode() : FirstFireMode());
}

void WeaponScriptNEW::onLateTick() {
    // fireOneBullet stores the frame number and this compares it, so the flash goes out by itself
    // in the next frame. The starting value of -10 matches no frame. Launcher shots do not store a
    // frame and show no flash.
    showMuzzleFlash(std::int64_t(m_LastFrameShot) == std::int64_t(Clock::frameCount()));
}

void WeaponScriptNEW::showMuzzleFlash(bool shown) {
    if (muzzleFlash) {
        if (shown) {
            // A random roll about the forward axis makes successive flashes look different.
            const float angle = Random::instance().range(0.0f, 360.0f);
            muzzleFlash->object().setLocalRotation(angleAxis(angle, Vec3::forward()));
        }
        muzzleFlash->setVisible(shown);
    }
    if (muzzleLight) muzzleLight->setOn(shown);
}

// ---------------------------------------------------------------- cadence

// One call fires at most one shot, since game time stands still within a
// frame: an automatic weapon's real interval is fireRate taken up to the
// next whole frame.
template <class Shot>
void WeaponScriptNEW::fireOnCadence(float ammoLeft, Shot shot) {
    if (reloading || ammoLeft <= 0.0f) {
        if (ammoLeft == 0.0f) startSequence(OutOfAmmo());
        return;
    }
    const float now = float(Clock::time());
    // A negative interval would never let the loop below end.
    const float interval = std::max(fireRate, 0.0f);
    // After a pause longer than the interval, the time is brought to one frame before now. At time
    // 5.0 with an interval of 0.1 and frames of 0.02 s, an old 3.0 becomes 4.98, so the loop fires
    // and sets 5.1. With a frame time of zero it equals now and nothing fires.
    if (nextFireTime < now - interval) nextFireTime = now - Clock::deltaTime();
    while (nextFireTime < now) {
        // The shot must run before nextFireTime moves ahead, because fireOneBullet refuses to fire
        // while that time lies in the future.
        shot();
        nextFireTime = now + interval;
    }
}

void WeaponScriptNEW::fireSemi() {
    fireOnCadence(float(bulletsLeft), [this] { fireOneBullet(); });
}

void WeaponScriptNEW::fireLauncher() {
    fireOnCadence(projectiles, [this] { fireProjectile(); });
}

// Releasing the button does not cut a burst short; once the magazine runs
// dry the remaining steps fire nothing but still take their time.
Sequence WeaponScriptNEW::fireBurst() {
    // A press during a running burst is ignored; the empty click is started only when the magazine
    // is empty.
    if (reloading || bursting || bulletsLeft <= 0) {
        if (bulletsLeft <= 0) startSequence(OutOfAmmo());
        co_return;
    }
    const float now = float(Clock::time());
    if (nextFireTime < now - fireRate) nextFireTime = now - Clock::deltaTime();
    // Nothing in the loop moves nextFireTime, so fireOneBullet's own time check passes for each
    // step. It is set only after the last wait: three shots with 0.07 s waits take about 0.21 s,
    // and the fireRate pause is added to that.
    if (now > nextFireTime) {
        for (int shot = 0; shot < shotsPerBurst; ++shot) {
            bursting = true;
            if (bulletsLeft > 0) fireOneBullet();
            co_await wait(burstTime);
        }
        nextFireTime = float(Clock::time()) + fireRate;
    }
    bursting = false;
}

// ---------------------------------------------------------------- one bullet

struct WeaponScriptNEW::BulletHit {
    Vec3 origin;
    Vec3 direction;
    float range;
    LayerMask mask;
    RayHit hit;
    bool valid = false;

    bool cast() {
        valid = Physics::raycast(origin, direction, hit, range, mask);
        return valid;
    }
    bool tagged(const char* tag) const { return valid && hit.object() && hit.object()->hasTag(tag); }
};

void WeaponScriptNEW::fireOneBullet() {
    // A weapon still being drawn does not shoot. When the shot is due the bullet count is not
    // tested again here, so callers must check it first, or the count would fall below zero.
    if (nextFireTime > float(Clock::time()) || draw) {
        if (bulletsLeft <= 0) startSequence(OutOfAmmo());
        return;
    }
    Random& random = Random::instance();
    const float a = random.range(-kSpread, kSpread);
    const float b = random.range(-kSpread, kSpread);
    SceneObject& self = object();
    BulletHit shot;
    // The offsets are applied in the weapon's own axes against a forward length of 1, so they act
    // as slopes and the miss distance grows with range.
    shot.direction = self.transformDirection({a * triggerTime, b * triggerTime, 1.0f});
    // The ray starts at the parent, the view, rather than at the weapon model, though its
    // direction comes from the weapon's axes.
    shot.origin = self.parent() ? self.parent()->position() : self.position();
    shot.range = range;
    shot.mask = layerMask;
    if (shot.cast()) {
        pushHitBody(shot.hit, shot.direction);
        applyHitTable(shot);
    }
    // From here on the steps run for a miss as well: sound, flash, animation, kick and the spent
    // bullet do not depend on a hit.
    PlayAudioClip(soundFire, self.position(), kShotVolume);
    m_LastFrameShot = int(Clock::frameCount());
    if (AnimationPlayer* anim = weaponAnimation()) {
        // Without the rewind, a clip still running from the previous shot would not start over.
        anim->rewind(kFireClip);
        anim->play(kFireClip);
    }
    heldModels::play(weaponAnim.get(), heldModels::kFire);
    KickBack();
    --bulletsLeft;
}

void WeaponScriptNEW::pushHitBody(const RayHit& hit, Vec3 direction) const {
    // Pushing at the hit point rather than the centre lets an off-centre hit also turn the body.
    if (hit.body) hit.body->addForceAtPosition(direction * force, hit.point);
}

// Every row whose tag matches acts, in this order. The "HitBox" row casts
// the ray again into the same record, so the rows after it test what that
// second ray hit (nothing, if it missed). Bullets on "Enemy" objects, like
// any tag not listed, only push.
void WeaponScriptNEW::applyHitTable(BulletHit& shot) {
    // A surface row spawns its effect, sends the damage and then parents the effect to the hit
    // object so that it moves along. A row without a template still sends damage.
    auto surface = [this, &shot](const char* tag, const std::shared_ptr<const Template>& effect) {
        if (!shot.tagged(tag)) return;
        SceneObject* impact = spawnImpact(effect, shot.hit);
        sendApplyDamage(shot.hit);
        attachImpact(impact, shot.hit);
    };
    surface(Tag::Untagged, untagged);
    surface(Tag::Concrete, Concrete);
    surface(Tag::Wood, Wood);
    surface(Tag::Metal, Metal);
    surface(Tag::Dirt, Dirt);
    if (shot.tagged(Tag::CanBeUsed)) sendApplyDamage(shot.hit);
    if (shot.tagged(Tag::HitBox)) {
        sendApplyDamage(shot.hit);
        spawnImpact(Blood, shot.hit);
        // The ray runs after the damage was sent, so it meets the scene as the damage left it. The
        // surface rows have already passed, so a wall found now is only pushed; just the two rows
        // below can still act on it.
        if (shot.cast()) pushHitBody(shot.hit, shot.direction);
    }
    if (shot.tagged(Tag::MachineGun)) {
        sendUpwards(shot.hit.collider->object(), Message::MachineGunDamage, kMachineGunBulletDamage);
        SceneObject* impact = spawnImpact(Metal, shot.hit);
        sendApplyDamage(shot.hit);
        attachImpact(impact, shot.hit);
        // Counts bullets that hit such an object, one for each, in a counter shared through
        // GameController.
        GameController::numberOFMachineGun += 1.0f;
    }
    if (shot.tagged(Tag::Heli)) {
        sendMessage(shot.hit.collider->object(), Message::EnemyHit, kHeliBulletHit, Receiver::Required);
        SceneObject* impact = spawnImpact(Metal, shot.hit);
        sendApplyDamage(shot.hit);
        attachImpact(impact, shot.hit);
    }
}

// At the hit point, its up axis along the surface normal.
SceneObject* WeaponScriptNEW::spawnImpact(const std::shared_ptr<const Template>& effect, const RayHit& hit) const {
    // Null is a normal result here, and attachImpact accepts it.
    if (!effect) return nullptr;
    return World::get().instantiate(*effect, hit.point, fromToRotation(Vec3::up(), hit.normal));
}

// Needs a ray that hit something, since the collider is used without a test; the table calls it
// only after a tag has matched.
void WeaponScriptNEW::sendApplyDamage(const RayHit& hit) const {
    sendUpwards(hit.collider->object(), Message::ApplyDamage, damage);
}

void WeaponScriptNEW::attachImpact(SceneObject* effect, const RayHit& hit) const {
    if (effect && hit.object()) effect->setParent(hit.object(), true);
}

void WeaponScriptNEW::PlayAudioClip(ClipRef clip, Vec3 position, float volume) {
    playClipAt(clip, position, volume, Random::instance().range(kMinShotPitch, kMaxShotPitch));
}

void WeaponScriptNEW::KickBack() {
    if (!kickGO) return;
    const Vec3 e = kickGO->localEulerAngles();
    const float sideways = Random::instance().range(-kickSideways, kickSideways);
    // Works from the current angles, so kicks add up: three shots at 0.5 lower x by 1.5 if nothing
    // turns it back in between.
    kickGO->setLocalEulerAngles({e.x - kickUpside, e.y - sideways, e.z});
}

// ---------------------------------------------------------------- launcher

void WeaponScriptNEW::fireProjectile() {
    // A whole projectile is needed: a count of 0.5 passes the test in fireOnCadence but is refused
    // here. Drawing and a running launcher reload also block the shot.
    if (projectiles < 1.0f || draw || launcjerReload) return;
    if (projectilePrefab && launchPosition) {
        SceneObject* launched =
            World::get().instantiate(*projectilePrefab, launchPosition->position(), launchPosition->rotation());
        if (AnimationPlayer* anim = fireLauncherAnimGO ? fireLauncherAnimGO->get<AnimationPlayer>() : nullptr)
            anim->play(kLauncherFireClip);
        heldModels::playFirstOf(fireLauncherAnimGO.get(), {heldModels::kFireLauncher, heldModels::kFire});
        // The projectile takes its place and rotation from launchPosition, but it flies along the
        // weapon's own forward axis.
        if (RigidBody* body = launched ? launched->get<RigidBody>() : nullptr)
            body->setVelocity(object().transformDirection({0.0f, 0.0f, projectileSpeed}));
    }
    // The count drops even when the template or launch position is not set and nothing was
    // launched.
    projectiles -= 1.0f;
    if (canReloadLauncher) startSequence(ReloadLauncher());
}

// ---------------------------------------------------------------- fire modes

Sequence WeaponScriptNEW::SecondFireMode() {
    canSwicthMode = false;
    // Clearing selected makes onFrameTick skip fire and reload input until the switch is over.
    selected = false;
    if (AudioSource* source = object().get<AudioSource>()) {
        source->clip = switchModeSound;
        source->play();
    }
    if (AnimationPlayer* anim = weaponAnimation()) anim->play(kSwitchClip);
    co_await wait(kModeSwitchSeconds);
    // Mode and rate change together only after the wait, so the old mode stays current while the
    // switch animation plays.
    currentMode = secondMode;
    fireRate = fireRateSecondMode;
    selected = true;
    canSwicthMode = true;
}

Sequence WeaponScriptNEW::FirstFireMode() {
    canSwicthMode = false;
    selected = false;
    if (AnimationPlayer* anim = weaponAnimation()) {
        anim->rewind(kSwitchClip);
        anim->play(kSwitchClip);
    }
    if (AudioSource* source = object().get<AudioSource>()) {
        source->clip = switchModeSound;
        source->play();
    }
    co_await wait(kModeSwitchSeconds);
    // The same steps as in SecondFireMode, leading back to the first mode with its own rate; both
    // flags are released only at the end.
    currentMode = firstMode;
    fireRate = fireRateFirstMode;
    selected = true;
    canSwicthMode = true;
}
