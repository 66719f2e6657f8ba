#pragma once
// The sniper rifle: bullets aimed along the main camera's view. Holding
// "Fire2" slides the weapon to aimPosition; aimSpeed seconds later the model
// hides and the scope picture, the narrow view and the aimed spread apply.
//
// Scene fields:
//   Mode             semi: one shot per press; auto: while "Fire" is held
//   weaponAnim       animation player with "sniperFire", "Reload", "Draw"
//   Concrete ... untagged   impact effects by surface tag; Blood for "Enemy"
//   bulletsPerMag, magazines   magazine size and reserve in whole magazines
//   baseInaccuracyAIM/HIP, maxInaccuracyHIP/AIM   spread bounds scoped and from the hip
//   hipPosition, aimPosition   local positions of the weapon
//   aimSpeed         seconds of an aim slide and of the delay before the scope
//   scopeTexture     the scope picture drawn while inScope
//   zoomSpeed        seconds scale of the zoom; 0 snaps to the scope view
//   FOV              main-camera field of view in the scope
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

class SniperScript : public Component {
public:
    enum class FireMode : int { semi = 0, auto_ = 1 };

    FireMode Mode = FireMode::semi;
    ClipRef soundFire;
    ClipRef soundReload;
    ClipRef soundEmpty;
    ClipRef soundDraw;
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
    int damage = 50;
    int bulletsPerMag = 50;
    int magazines = 5;
    float reloadTime = 2.0f;
    float drawTime = 1.0f;
    float bulletsLeft = 0.0f;
    float fireRate = 0.1f;
    float range = 1000.0f;
    float force = 500.0f;
    float baseInaccuracy = 0.0f;
    float maximumInaccuracy = 0.0f;
    float inaccuracyIncreaseOverTime = 0.01f;
    float inaccuracyDecreaseOverTime = 0.5f;
    float triggerTime = 0.05f;
    float baseInaccuracyAIM = 0.005f;
    float baseInaccuracyHIP = 1.5f;
    float maxInaccuracyHIP = 5.0f;
    float maxInaccuracyAIM = 1.0f;
    Vec3 hipPosition{};
    Vec3 aimPosition{};
    bool aiming = false;
    Vec3 curVect{};
    float aimSpeed = 0.25f;
    float scopeTime = 0.0f;
    bool inScope = false;
    TextureRef scopeTexture;
    float zoomSpeed = 0.5f;
    int FOV = 40;
    Ref<SceneObject> kickGO;
    float kickUpside = 0.5f;
    float kickSideways = 0.5f;
    SkinRef mySkin;
    int m_LastFrameShot = -1;
    float nextFireTime = 0.0f;
    bool reloading = false;
    bool draw = false;
    Ref<SceneObject> weaponCamera;
    Ref<SceneObject> mainCamera;
    Ref<SceneObject> player;
    bool selected = false;
    bool isFiring = false;
    bool playing = false;
    TextureRef crosshairFirstModeHorizontal;
    TextureRef crosshairFirstModeVertical;
    float adjustMaxCroshairSize = 6.0f;

    static void describe(ClassBuilder<SniperScript>& c);

    void onFirstTick() override;
    void onFrameTick() override;
    void onLateTick() override;
    void onGui() override;

    void fireSniper();
    void fireOneBullet();
    void KickBack();
    void PlayAudioClip(const ClipRef& clip, Vec3 position, float volume);
    Sequence Reload();
    Sequence OutOfAmmo();
    Sequence DrawWeapon();
    void Deselect();

private:
    void readFireInput();
    void updateAimAndScope();
    void updateZoomAndBounds();
    void updateInaccuracy();
    firearm::ImpactEffects impactEffects() const;
};
