#pragma once
// Steps that the shotgun and the sniper rifle share: the pellet hit table,
// the aim slide, the zoom, recoil, muzzle flash and their screen drawing.
// Not a component of its own.
#include <memory>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/gui/GuiSkin.h"

class Camera;
class Light;
class Renderer;
class SceneObject;
class Template;
struct RayHit;

namespace firearm {

// The impact templates of a weapon, by surface tag; Blood marks an "Enemy".
struct ImpactEffects {
    const Template* Concrete = nullptr;
    const Template* Wood = nullptr;
    const Template* Metal = nullptr;
    const Template* Dirt = nullptr;
    const Template* Blood = nullptr;
    const Template* untagged = nullptr;
};

// What a pellet or sniper bullet does to what its ray hit: push the body,
// then the tag table (surfaces: effect, ApplyDamage, effect parented;
// "canBeUsed": ApplyDamage; "Enemy": ApplyDamage, Blood and a second ray that
// pushes whatever body now lies on the line). `hit` is the shared record and
// the second ray writes into it.
void applyPelletHit(RayHit& hit, Vec3 origin, Vec3 direction, float range, LayerMask mask, int damage,
                    float force, const ImpactEffects& effects);

// The camera on a weapon's camera object, if any.
Camera* cameraOn(SceneObject* object);

// Narrows `camera` towards `target` at target / zoomSpeed degrees per second.
// A zoomSpeed of 0 goes straight to the target rather than dividing by it.
void narrowView(Camera* camera, float target, float zoomSpeed, float dt);
// Widens `camera` at `degreesPerSecond` up to `cap`.
void widenView(Camera* camera, float cap, float degreesPerSecond, float dt);

// One frame of the aim slide: the step is curVect / aimSpeed × dt, and a step
// longer than the way left lands on the target. An aimSpeed of 0 lands at once.
void slideTowards(SceneObject& weapon, Vec3 target, Vec3 curVect, float aimSpeed, float dt);

// Shows or hides every renderer under the weapon. Showing leaves the muzzle
// flash ("muzzle_flash" objects) to the late tick.
void showWeaponModel(SceneObject& weapon, bool show);
// The start of a draw: the weapon's own source plays the draw sound, and the
// animation object (optional) plays only the draw clip.
void startDraw(SceneObject& weapon, const ClipRef& drawSound, SceneObject* animationObject, const char* drawClip);
// Put away: both cameras back to their resting fields of view.
void restoreViews(SceneObject* mainCamera, SceneObject* weaponCamera, float mainFov, float weaponFov);

void kickBack(SceneObject* kickGO, float kickUpside, float kickSideways);

// The flash in exactly the frames in which a shot was fired.
void showMuzzleFlash(Renderer* flash, Light* light, bool shotThisFrame);

// The skin's label style and its first custom style (the label style when it has none).
const GuiStyle* labelStyle(const GuiSkin* skin);
const GuiStyle* numberStyle(const GuiSkin* skin);

// The counter texts at the lower right: caption, loaded count, " / " reserve.
void drawAmmoCounter(const SkinRef& skin, const char* caption, const std::string& loaded, int reserve);
// A texture at half its pixel size in the centre of the screen.
void drawHalfSizeCentred(const TextureRef& image);
// How a firearm's inaccuracy drifts: steps per frame, deliberately not scaled by the frame time.
struct InaccuracyDrift {
    float increase;  // each frame of firing
    float decrease;  // taken off each frame of standing still unfired; added each frame of moving
    float base;
    float maximum;
};

// The speed of the body on `object`, 0 without one.
float bodySpeed(SceneObject* object);

// One frame of the drift: moving adds `decrease`, firing adds `increase`, standing still without
// firing takes `decrease` off; kept between base and maximum (the base wins where they cross).
float driftInaccuracy(float current, float bodySpeed, bool firing, const InaccuracyDrift& drift);

// The four crosshair pieces, spread by the inaccuracy.
void drawSpreadCrosshair(const TextureRef& horizontal, const TextureRef& vertical, float triggerTime,
                         float adjustMaxCroshairSize);

}  // namespace firearm
