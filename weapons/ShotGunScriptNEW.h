#pragma once
// The shotgun: every press of "Fire" fires pelletsPerShot pellet rays and uses
// one shell. Aims while "Fire2" is held (sliding to aimPosition over
// aimSpeed), reloads the whole load at once and costs two reserve loads per
// reload, so the reserve can reach -1 (kept: stored scenes rely on it).
//
// Scene fields:
//   soundGO          object whose audio source plays the empty click
//   weaponAnim       animation player with "ShotgunFire", "ShotgunReload", "Draw", "Fire"
//   Concrete ... untagged   impact effects by surface tag; Blood for "Enemy"
//   pelletsPerShot   pellet rays per shot; damage is per pellet
//   bulletsPerMag    shells in a full load; magazines the reserve
//   inacuracy        fixed spread factor of every pellet
//   hipPosition, aimPosition   local positions from the hip and aimed
//   zoomSpeed        seconds scale of the zoom; 0 snaps to the aimed view
//   FOV              main-camera field of view while aiming
//   kickGO           object the recoil rotates
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/gui/GuiSkin.h"
#include "weapons/FirearmParts.h"

class Template;
class Renderer;
class Light;

class ShotGunScriptNEW : public Component {
public:
    ClipRef soundDraw;
    ClipRef soundFire;
    ClipRef soundReload;
    Ref<SceneObject> soundGO;
    ClipRef soundEmpty;
    Ref<SceneObject> weaponAnim;
    std::shared_ptr<const Template> Concrete;
    std::shared_ptr<const Template> Wood;
    std::shared_ptr<const Template> Metal;
    std::shared_ptr<const Template> Dirt;
    std::shared_ptr<const Template> Blood;
    std::shared_ptr<const Template> untagged;
    LayerMask layerMask;
    Ref<Renderer> muzzleFlash;
    Ref<Light> muzzleLight;
    int pelletsPerShot = 10;
    int damage = 50;
    int bulletsPerMag = 50;
    int magazines = 5;
    float fireRate = 0.1f;
    float reloadTime = 3.0f;
    float drawTime = 1.5f;
    float range = 250.0f;
    float force = 200.0f;
    float inacuracy = 0.2f;
    Vec3 hipPosition{};
    Vec3 aimPosition{};
    bool aiming = false;
    Vec3 curVect{};
    float aimSpeed = 0.25f;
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
    SkinRef mySkin;
    Ref<SceneObject> kickGO;
    float kickUpside = 0.5f;
    float kickSideways = 0.5f;
    TextureRef crosshair;

    static void describe(ClassBuilder<ShotGunScriptNEW>& c);

    void onFirstTick() override;
    void onFrameTick() override;
    void onLateTick() override;
    void onGui() override;

    void FireShotgun();
    void FireOneShot();
    void KickBack();
    Sequence Reload();
    Sequence OutOfAmmo();
    Sequence DrawWeapon();
    void Deselect();

private:
    void updateAim(bool wantAim);
    void updateZoom();
    firearm::ImpactEffects impactEffects() const;
};
