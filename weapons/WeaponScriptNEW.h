#pragma once
// The general firearm: the assault rifle with single, automatic and burst
// fire and a launcher mode (an under-barrel grenade launcher, or a rocket
// launcher when the launcher is the first mode). It sits under the player's
// view, is active only while in hand, and is drawn and put away by the
// weapon manager's DrawWeapon and Deselect.
//
// WeaponScriptNEW.cpp: fire input, cadence, the bullet ray and its tag
// table, aiming and zoom, inaccuracy, kick, muzzle flash, mode switching.
// WeaponScriptNEW_ammo.cpp: magazines, reloads, the launcher reload, the
// empty click, draw and put-away, and the ammunition display.
//
// Scene fields beyond the counters and times whose names say it all:
//   currentMode, firstMode, secondMode  fire modes; secondMode "none" disables switching
//   ammoMode           "Magazines": the reserve counts whole magazines; "Bullets": loose
//                      bullets (the scene gives magazines, the first tick multiplies)
//   weaponAnim         object whose animation player has "Fire", "Draw", "Reload",
//                      "SwitchAnim" and the launcher reload clip (named by reloadlauncher)
//   Concrete, Wood, Metal, Dirt, Blood, untagged   impact effect templates
//   layerMask          layers the bullet ray hits
//   baseInaccuracy*, maxInaccuracy*, triggerTime   spread bounds and the current spread
//   hipPosition        local position once put away; aimPosition and initialPosition
//                      the local positions when aiming starts and ends
//   FOV, zoomSpeed     aimed main-camera field of view and the zoom's time scale
//   weaponCamera, mainCamera, player   found by tag at the first tick
//   projectilePrefab, launchPosition, fireLauncherAnimGO, rocket   the launcher's parts
//   kickGO             the recoil object; crosshair* the crosshair pieces
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/gui/GuiSkin.h"
#include "platform/physics/Physics.h"

class AnimationPlayer;
class Camera;
class Light;
class Renderer;
class Template;

enum class fireMode { none, semi, automatic, burst, launcher };
enum class Ammo { Magazines, Bullets };

class WeaponScriptNEW : public Component {
public:
    fireMode currentMode = fireMode::semi;
    fireMode firstMode = fireMode::semi;
    fireMode secondMode = fireMode::launcher;
    Ammo ammoMode = Ammo::Magazines;
    bool canReloadLauncher = false;
    ClipRef soundDraw, soundFire, soundReload, soundEmpty, switchModeSound;
    Ref<SceneObject> weaponAnim;
    std::shared_ptr<const Template> Concrete, Wood, Metal, Dirt, Blood, untagged;
    LayerMask layerMask;
    Ref<Renderer> muzzleFlash;
    Ref<Light> muzzleLight;
    int damage = 50;
    int bulletsPerMag = 50;
    int magazines = 5;
    float fireRate = 0.1f;
    float fireRateFirstMode = 0.1f;
    float fireRateSecondMode = 0.1f;
    float reloadTime = 3.0f;
    float reloadAnimSpeed = 1.2f;
    float drawTime = 1.5f;
    float range = 250.0f;
    float force = 200.0f;
    float baseInaccuracy = 0.0f;
    float baseInaccuracyAIM = 0.005f;
    float baseInaccuracyHIP = 1.5f;
    float inaccuracyIncreaseOverTime = 0.2f;
    float inaccuracyDecreaseOverTime = 0.5f;
    float maximumInaccuracy = 0.0f;
    float maxInaccuracyHIP = 5.0f;
    float maxInaccuracyAIM = 1.0f;
    float triggerTime = 0.05f;
    Vec3 hipPosition{};
    Vec3 aimPosition{};
    bool aiming = false;
    float zoomSpeed = 0.5f;
    int FOV = 40;
    int bulletsLeft = 0;
    int m_LastFrameShot = -10;
    float nextFireTime = 0.0f;
    bool reloading = false;
    bool draw = false;
    Ref<SceneObject> weaponCamera;
    Ref<SceneObject> mainCamera;
    bool playing = false;
    bool selected = false;
    Ref<SceneObject> player;
    bool isFiring = false;
    bool bursting = false;
    int shotsPerBurst = 3;
    float burstTime = 0.07f;
    SkinRef mySkin;
    std::shared_ptr<const Template> projectilePrefab;
    float projectileSpeed = 30.0f;
    float projectiles = 20.0f;
    Ref<SceneObject> launchPosition;
    Ref<SceneObject> fireLauncherAnimGO;
    ClipRef soundReloadLauncher;
    bool launcjerReload = false;
    float launcherReloadTime = 2.0f;
    std::string reloadlauncher = "reloadlauncher";
    Ref<SceneObject> rocket;
    Ref<SceneObject> kickGO;
    float kickUpside = 0.5f;
    float kickSideways = 0.5f;
    TextureRef crosshairFirstModeHorizontal, crosshairFirstModeVertical, crosshairSecondMode;
    float adjustMaxCroshairSize = 6.0f;
    bool canSwicthMode = true;
    Vec3 initialPosition{};

    static void describe(ClassBuilder<WeaponScriptNEW>& c);
    static const std::vector<std::string>& fireModeNames();

    void onFirstTick() override;
    void onFrameTick() override;
    void onLateTick() override;
    void onGui() override;

    // Firing (WeaponScriptNEW.cpp).
    void fireSemi();
    void fireLauncher();
    Sequence fireBurst();
    void fireOneBullet();
    void fireProjectile();
    void PlayAudioClip(ClipRef clip, Vec3 position, float volume);
    void KickBack();
    Sequence FirstFireMode();
    Sequence SecondFireMode();

    // Ammunition (WeaponScriptNEW_ammo.cpp).
    Sequence Reload();
    Sequence OutOfAmmo();
    Sequence ReloadLauncher();
    Sequence DisableProjectileRenderer();
    void EnableProjectileRenderer();
    Sequence DrawWeapon();
    void Deselect();

private:
    SceneObject* findPlayerBody() const;
    void readFireInput();
    void toggleAim();
    void zoom();
    void updateInaccuracy();
    void switchFireMode();
    template <class Shot>
    void fireOnCadence(float ammoLeft, Shot shot);
    bool nextShotDue() const;

    // The bullet's hit test, row by row of the tag table.
    struct BulletHit;
    void pushHitBody(const RayHit& hit, Vec3 direction) const;
    void applyHitTable(BulletHit& shot);
    SceneObject* spawnImpact(const std::shared_ptr<const Template>& effect, const RayHit& hit) const;
    void sendApplyDamage(const RayHit& hit) const;
    void attachImpact(SceneObject* effect, const RayHit& hit) const;
    void showMuzzleFlash(bool shown);

    void presentReload();
    void setRocketShown(bool shown);
    bool hasBulletMode() const;
    bool hasMode(fireMode mode) const { return firstMode == mode || secondMode == mode; }
    void drawAmmoLabels(float screenW, float screenH);
    void writeDisplayTexts();
    void clearDisplayTexts();
    void drawCrosshair(float screenW, float screenH);

    AnimationPlayer* weaponAnimation() const;
    Camera* cameraOf(const Ref<SceneObject>& holder) const;
};
