#include "weapons/SniperScript.h"

#include "flow/GameNames.h"
#include "platform/components/Light.h"
#include "platform/components/Renderer.h"
#include "platform/core/Describe.h"

void SniperScript::describe(ClassBuilder<SniperScript>& c) {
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
        .field("aiming", &SniperScript::aiming)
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
        .op(Message::DrawWeapon, &SniperScript::DrawWeapon)
        .op(Message::Deselect, &SniperScript::Deselect)
        .op("fireSniper", &SniperScript::fireSniper)
        .op("fireOneBullet", &SniperScript::fireOneBullet)
        .op("KickBack", &SniperScript::KickBack)
        .op("Reload", &SniperScript::Reload)
        .op("OutOfAmmo", &SniperScript::OutOfAmmo);
}
REGISTER_COMPONENT(SniperScript);

void SniperScript::onFirstTick() {}
void SniperScript::onFrameTick() {}
void SniperScript::onLateTick() {}
void SniperScript::onGui() {}
void SniperScript::fireSniper() {}
void SniperScript::fireOneBullet() {}
void SniperScript::KickBack() {}
void SniperScript::PlayAudioClip(const ClipRef&, Vec3, float) {}
Sequence SniperScript::Reload() { co_return; }
Sequence SniperScript::OutOfAmmo() { co_return; }
Sequence SniperScript::DrawWeapon() { co_return; }
void SniperScript::Deselect() {}
