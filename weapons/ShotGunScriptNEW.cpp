#include "weapons/ShotGunScriptNEW.h"

#include "flow/GameNames.h"
#include "platform/components/Light.h"
#include "platform/components/Renderer.h"
#include "platform/core/Describe.h"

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
        .field("aiming", &ShotGunScriptNEW::aiming)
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
        .op(Message::DrawWeapon, &ShotGunScriptNEW::DrawWeapon)
        .op(Message::Deselect, &ShotGunScriptNEW::Deselect)
        .op("FireShotgun", &ShotGunScriptNEW::FireShotgun)
        .op("FireOneShot", &ShotGunScriptNEW::FireOneShot)
        .op("KickBack", &ShotGunScriptNEW::KickBack)
        .op("Reload", &ShotGunScriptNEW::Reload)
        .op("OutOfAmmo", &ShotGunScriptNEW::OutOfAmmo);
}
REGISTER_COMPONENT(ShotGunScriptNEW);

void ShotGunScriptNEW::onFirstTick() {}
void ShotGunScriptNEW::onFrameTick() {}
void ShotGunScriptNEW::onLateTick() {}
void ShotGunScriptNEW::onGui() {}
void ShotGunScriptNEW::FireShotgun() {}
void ShotGunScriptNEW::FireOneShot() {}
void ShotGunScriptNEW::KickBack() {}
Sequence ShotGunScriptNEW::Reload() { co_return; }
Sequence ShotGunScriptNEW::OutOfAmmo() { co_return; }
Sequence ShotGunScriptNEW::DrawWeapon() { co_return; }
void ShotGunScriptNEW::Deselect() {}
