// WeaponScriptNEW: magazines and loose bullets, reloads, the launcher
// reload, the empty click, draw and put-away, and the ammunition display.
#include <algorithm>
#include <string>

#include "flow/GameNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/TextFormat.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/components/Camera.h"
#include "platform/components/Renderer.h"
#include "platform/core/App.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/gui/TextLabel.h"
#include "weapons/WeaponScriptNEW.h"
#include "weapons/HeldModelClips.h"

namespace {
constexpr float kEmptyClickVolume = 0.7f;
constexpr float kEmptyClickClipSpeed = 2.0f;
constexpr double kEmptyClickSeconds = 0.2;
constexpr double kLauncherReloadLead = 0.5;
constexpr float kLauncherReloadClipSpeed = 1.2f;
constexpr double kProjectileHiddenShare = 1.5;  // the model is hidden for launcherReloadTime / this
constexpr float kPutAwayMainFov = 60.0f;
constexpr float kPutAwayWeaponFov = 50.0f;
constexpr int kLabelFontDivisor = 30;
constexpr int kNumberFontDivisor = 50;
// The counter's row starts 35 px above the bottom with the count 90 px right of
// the caption: larger text would run off the screen and into the count.
constexpr int kAmmoRowLargestFont = 22;
constexpr const char* kFireClip = "Fire";
constexpr const char* kDrawClip = "Draw";
constexpr const char* kReloadClip = "Reload";
constexpr const char* kAmmoLabel = "Ammo : ";
constexpr const char* kBulletsCaption = "Bullets:";
constexpr const char* kProjectilesCaption = "Projectiles:";
constexpr const char* kFireModeCaption = "Fire Mode:";

void setTextOf(const char* objectName, const std::string& text) {
    SceneObject* holder = World::get().findByName(objectName);
    if (TextLabel* label = holder ? holder->get<TextLabel>() : nullptr) label->text = text;
}
}  // namespace

// ---------------------------------------------------------------- reloads

void WeaponScriptNEW::presentReload() {
    if (AnimationPlayer* anim = weaponAnimation()) {
        anim->setClipSpeed(kReloadClip, reloadAnimSpeed);
        anim->playOnly(kReloadClip);
        anim->crossFade(kReloadClip);
    }
    heldModels::play(weaponAnim.get(), heldModels::kReload, reloadTime);
    if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(soundReload);
}

// No automatic reload: an empty magazine only clicks until "Reload" is pressed.
Sequence WeaponScriptNEW::Reload() {
    if (reloading) co_return;
    if (ammoMode == Ammo::Magazines) {
        reloading = true;
        canSwicthMode = false;
        if (magazines > 0 && bulletsLeft != bulletsPerMag) {
            presentReload();
            co_await wait(reloadTime);
            // What was left in the old magazine is lost.
            --magazines;
            bulletsLeft = bulletsPerMag;
        }
        reloading = false;
        canSwicthMode = true;
        isFiring = false;
        co_return;
    }
    if (magazines <= 0 || bulletsLeft == bulletsPerMag) co_return;
    canSwicthMode = false;
    reloading = true;
    presentReload();
    co_await wait(reloadTime);
    // Decided from the counters at the end of the wait, so that a pickup
    // during the reload cannot fill the magazine past its size.
    const int filled = std::min(bulletsPerMag, bulletsLeft + magazines);
    magazines -= filled - bulletsLeft;
    bulletsLeft = filled;
    canSwicthMode = true;
    reloading = false;
}

Sequence WeaponScriptNEW::OutOfAmmo() {
    if (reloading || playing) co_return;
    playing = true;
    PlayAudioClip(soundEmpty, object().position(), kEmptyClickVolume);
    if (AnimationPlayer* anim = weaponAnimation()) {
        anim->setClipSpeed(kFireClip, kEmptyClickClipSpeed);
        anim->rewind(kFireClip);
        anim->play(kFireClip);
    }
    co_await wait(kEmptyClickSeconds);
    playing = false;
}

Sequence WeaponScriptNEW::ReloadLauncher() {
    if (projectiles <= 0.0f) {
        if (projectiles == 0.0f) setRocketShown(false);
        co_return;
    }
    launcjerReload = true;
    canSwicthMode = false;
    startSequence(DisableProjectileRenderer());
    co_await wait(kLauncherReloadLead);
    if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(soundReloadLauncher);
    if (AnimationPlayer* anim = weaponAnimation()) {
        anim->setClipSpeed(reloadlauncher, kLauncherReloadClipSpeed);
        anim->play(reloadlauncher);
    }
    // The carbine's gun model has no clip for its grenade tube; a launcher's own reload is its "reload".
    if (firstMode == fireMode::launcher)
        heldModels::play(weaponAnim.get(), heldModels::kReload, launcherReloadTime);
    co_await wait(launcherReloadTime);
    canSwicthMode = true;
    launcjerReload = false;
}

Sequence WeaponScriptNEW::DisableProjectileRenderer() {
    setRocketShown(false);
    co_await wait(launcherReloadTime / kProjectileHiddenShare);
    setRocketShown(true);
}

void WeaponScriptNEW::EnableProjectileRenderer() { setRocketShown(true); }

void WeaponScriptNEW::setRocketShown(bool shown) {
    if (!rocket) return;
    if (Renderer* model = rocket->get<Renderer>()) model->setVisible(shown);
}

// ---------------------------------------------------------------- draw and put away

// A switch deactivates the weapon and so cuts its sequences short; the draw
// clears every flag they would have cleared, or the weapon could never
// launch, burst or click again.
Sequence WeaponScriptNEW::DrawWeapon() {
    draw = true;
    canSwicthMode = false;
    if (AudioSource* source = object().get<AudioSource>()) {
        source->clip = soundDraw;
        source->play();
    }
    if (AnimationPlayer* anim = weaponAnimation()) {
        anim->playOnly(kDrawClip);
        anim->crossFade(kDrawClip);
    }
    heldModels::play(weaponAnim.get(), heldModels::kDraw, drawTime);
    co_await wait(drawTime);
    draw = false;
    reloading = false;
    launcjerReload = false;
    bursting = false;
    playing = false;
    canSwicthMode = true;
    selected = true;
}

// `aiming` stays as it is: a weapon put away while aiming narrows the view
// again once drawn.
void WeaponScriptNEW::Deselect() {
    selected = false;
    if (Camera* view = cameraOf(mainCamera)) view->fieldOfView = kPutAwayMainFov;
    if (Camera* view = cameraOf(weaponCamera)) view->fieldOfView = kPutAwayWeaponFov;
    object().setLocalPosition(hipPosition);
    clearDisplayTexts();
}

// ---------------------------------------------------------------- display

bool WeaponScriptNEW::hasBulletMode() const {
    return hasMode(fireMode::semi) || hasMode(fireMode::automatic) || hasMode(fireMode::burst);
}

void WeaponScriptNEW::onGui() {
    if (!selected) return;
    const float screenW = float(App::screenWidth());
    const float screenH = float(App::screenHeight());
    gui::setSkin(mySkin.get());
    drawAmmoLabels(screenW, screenH);
    writeDisplayTexts();
    drawCrosshair(screenW, screenH);
}

void WeaponScriptNEW::drawAmmoLabels(float screenW, float screenH) {
    if (ammoMode != Ammo::Magazines || !hasBulletMode()) return;
    const GuiSkin& skin = *gui::skin();
    GuiStyle label = skin.label;
    label.fontSize = std::min(App::screenWidth() / kLabelFontDivisor, kAmmoRowLargestFont);
    GuiStyle numbers = skin.customStyles.empty() ? skin.label : skin.customStyles.front();
    numbers.fontSize = std::min(App::screenWidth() / kNumberFontDivisor, kAmmoRowLargestFont);
    const float y = screenH - 35.0f;
    gui::label({screenW - 200.0f, y, 200.0f, 80.0f}, kAmmoLabel, &label);
    gui::label({screenW - 110.0f, y, 200.0f, 80.0f}, std::to_string(bulletsLeft), &numbers);
    gui::label({screenW - 80.0f, y, 200.0f, 80.0f}, " / " + std::to_string(magazines), &label);
}

// On a weapon with a launcher the counter always shows the projectiles:
// that text is written last. A line this weapon does not show is blanked, so
// that no other weapon's line stays up beside its own.
void WeaponScriptNEW::writeDisplayTexts() {
    std::string weaponName, bulletCounter, fireModeName, fireModeText;
    if (ammoMode == Ammo::Bullets && hasBulletMode()) {
        weaponName = kBulletsCaption;
        bulletCounter = std::to_string(bulletsLeft) + "/" + std::to_string(magazines);
    }
    if (firstMode != fireMode::none || secondMode != fireMode::none) {
        fireModeName = kFireModeCaption;
        fireModeText = fireModeNames()[std::size_t(currentMode)];
    }
    if (hasMode(fireMode::launcher)) {
        weaponName = kProjectilesCaption;
        bulletCounter = formatGeneral(projectiles);
    }
    setTextOf(ObjectName::WeaponName, weaponName);
    setTextOf(ObjectName::BulletCounter, bulletCounter);
    setTextOf(ObjectName::FireModeName, fireModeName);
    setTextOf(ObjectName::FireMode, fireModeText);
}

// Put away, the weapon takes its lines off the display: the next weapon may write none.
void WeaponScriptNEW::clearDisplayTexts() {
    for (const char* name : {ObjectName::WeaponName, ObjectName::BulletCounter, ObjectName::FireModeName, ObjectName::FireMode})
        setTextOf(name, "");
}

// The gap between the four pieces grows with the current inaccuracy.
void WeaponScriptNEW::drawCrosshair(float screenW, float screenH) {
    if (aiming) return;
    if (crosshairFirstModeHorizontal && currentMode != fireMode::launcher) {
        const float w = float(crosshairFirstModeHorizontal->width);
        const float h = float(crosshairFirstModeHorizontal->height);
        const float g = triggerTime * adjustMaxCroshairSize;
        gui::texture({(screenW + w) / 2.0f + g, (screenH - h) / 2.0f, w, h}, crosshairFirstModeHorizontal);
        gui::texture({(screenW - w) / 2.0f, (screenH + h) / 2.0f + g, w, h}, crosshairFirstModeVertical);
        gui::texture({(screenW - w) / 2.0f - g - w, (screenH - h) / 2.0f, w, h}, crosshairFirstModeHorizontal);
        gui::texture({(screenW - w) / 2.0f, (screenH - h) / 2.0f - g - h, w, h}, crosshairFirstModeVertical);
    }
    if (crosshairSecondMode && currentMode == fireMode::launcher) {
        const float w = float(crosshairSecondMode->width / 2);
        const float h = float(crosshairSecondMode->height / 2);
        gui::texture({(screenW - w) / 2.0f, (screenH - h) / 2.0f, w, h}, crosshairSecondMode);
    }
}
