#include "weapons/WeaponManager.h"

#include "flow/GameNames.h"
#include "flow/InputActions.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/core/App.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "player/PlayerDamageNew.h"
#include "weapons/GrenadeScript.h"
#include "weapons/Pickup.h"
#include "weapons/ShotGunScriptNEW.h"
#include "weapons/SniperScript.h"
#include "weapons/WeaponIndex.h"
#include "weapons/WeaponScriptNEW.h"

namespace {
constexpr float kDropLift = 50.0f;
constexpr int kDropMinThrow = 100;
constexpr int kDropMaxThrow = 200;  // exclusive
// The prompts stand in the upper middle of the screen.
constexpr float kPromptXDivisor = 1.7f;
constexpr float kPromptYDivisor = 1.4f;
constexpr float kPromptWidth = 800.0f;
constexpr float kWeaponPromptHeight = 100.0f;
constexpr float kAmmoPromptHeight = 200.0f;
constexpr const char* kAlreadyEquipped = "Weapon is already equipped";
constexpr const char* kPickUpWeapon = "Press key << E >> to pickup weapon";
}  // namespace

void WeaponManager::describe(ClassBuilder<WeaponManager>& c) {
    c.field("weaponsInUse", &WeaponManager::weaponsInUse)
        .field("weaponsInGame", &WeaponManager::weaponsInGame)
        .field("worldModels", &WeaponManager::worldModels)
        .field("distance", &WeaponManager::distance)
        .field("layerMaskWeapon", &WeaponManager::layerMaskWeapon)
        .field("layerMaskAmmo", &WeaponManager::layerMaskAmmo)
        .field("dropPosition", &WeaponManager::dropPosition)
        .field("switchWeaponTime", &WeaponManager::switchWeaponTime)
        .field("canSwitch", &WeaponManager::canSwitch)
        .field("showWepGui", &WeaponManager::showWepGui)
        .field("showAmmoGui", &WeaponManager::showAmmoGui)
        .field("equipped", &WeaponManager::equipped)
        .field("weaponToSelect", &WeaponManager::weaponToSelect)
        .field("setElement", &WeaponManager::setElement)
        .field("weaponToDrop", &WeaponManager::weaponToDrop)
        .field("mySkin", &WeaponManager::mySkin)
        .field("pickupSound", &WeaponManager::pickupSound)
        .field("textFromPickupScript", &WeaponManager::textFromPickupScript)
        .field("notes", &WeaponManager::notes)
        .field("note", &WeaponManager::note)
        .field("note2", &WeaponManager::note2)
        .op<&WeaponManager::DeselectWeapon>("DeselectWeapon")
        .op<&WeaponManager::Wait>("Wait")
        .op<&WeaponManager::SelectWeapon>("SelectWeapon")
        .op<&WeaponManager::DropWeapon>(Message::DropWeapon)
        .op<&WeaponManager::addStickGrenades>("addStickGrenades");
}
REGISTER_COMPONENT(WeaponManager);

// ---------------------------------------------------------------- lookups

SceneObject* WeaponManager::weaponInGame(int index) const {
    if (index < 0 || index >= int(weaponsInGame.size())) return nullptr;
    return weaponsInGame[std::size_t(index)].get();
}

SceneObject* WeaponManager::weaponInHand() const {
    if (weaponToSelect < 0 || weaponToSelect >= int(weaponsInUse.size())) return nullptr;
    return weaponsInUse[std::size_t(weaponToSelect)].get();
}

// The two slots are what "carried" means.
bool WeaponManager::carried(const SceneObject* weapon) const {
    for (std::size_t slot = 0; slot < 2 && slot < weaponsInUse.size(); ++slot)
        if (weaponsInUse[slot].get() == weapon) return true;
    return false;
}

// ---------------------------------------------------------------- ticks

// Level start runs the same switch as a key does: slot 0 is drawn after
// switchWeaponTime.
void WeaponManager::onFirstTick() {
    for (std::size_t i = 0; i < worldModels.size() && i < weaponsInGame.size(); ++i)
        if (SceneObject* weapon = weaponsInGame[i].get()) weapon->setActive(false);
    weaponToSelect = 0;
    DeselectWeapon();
}

void WeaponManager::onFrameTick() {
    switchByKeys();
    lookForWeapon();
    lookForAmmo();
}

// The switch sequence clears canSwitch at once, so at most one of these acts.
void WeaponManager::switchByKeys() {
    const InputFace& input = Input::touch();
    const int slots = int(weaponsInUse.size());
    if (input.keyPressed(Key::One) && slots >= 1 && canSwitch && weaponToSelect != 0) {
        DeselectWeapon();
        weaponToSelect = 0;
    } else if (input.keyPressed(Key::Two) && slots >= 2 && canSwitch && weaponToSelect != 1) {
        DeselectWeapon();
        weaponToSelect = 1;
    }
    if (input.axis(Axis::MouseScrollWheel) > 0.0f && canSwitch) {
        ++weaponToSelect;
        if (weaponToSelect > slots - 1) weaponToSelect = 0;
        DeselectWeapon();
    }
    if (input.keyPressed(Key::K) && canSwitch) {
        --weaponToSelect;
        if (weaponToSelect < 0) weaponToSelect = slots - 1;
        DeselectWeapon();
    }
}

bool WeaponManager::castPickupRay(LayerMask mask) {
    SceneObject& self = object();
    const Vec3 origin = self.parent() ? self.parent()->position() : self.position();
    hit = {};
    return Physics::raycast(origin, self.forward(), hit, distance, mask);
}

// A hit without a weapon index, or with one outside weaponsInGame, is no
// weapon pickup: it is treated as a ray that hit nothing.
void WeaponManager::lookForWeapon() {
    const bool found = castPickupRay(layerMaskWeapon);
    SceneObject* target = found ? hit.object() : nullptr;
    const WeaponIndex* index = target ? target->get<WeaponIndex>() : nullptr;
    if (!index || !weaponInGame(index->setWeapon)) {
        showWepGui = false;
        return;
    }
    setElement = index->setWeapon;
    showWepGui = true;
    equipped = carried(weaponInGame(setElement));
    if (!canSwitch || !Input::touch().keyPressed(Key::E)) return;
    const Pickup* grenades = setElement == kGrenadeWeaponIndex ? target->get<Pickup>() : nullptr;
    if (!equipped) {
        pickUpWeapon(grenades);
    } else if (setElement == kGrenadeWeaponIndex) {
        // Grenades already carried: only the count grows.
        if (grenades) addStickGrenades(grenades->amount);
        removeWeaponPickup();
    }
}

// The new weapon takes the slot in hand; the switch that DeselectWeapon
// starts then draws it.
void WeaponManager::pickUpWeapon(const Pickup* grenades) {
    DropWeapon(weaponToDrop);
    DeselectWeapon();
    if (weaponToSelect >= 0 && weaponToSelect < int(weaponsInUse.size()))
        weaponsInUse[std::size_t(weaponToSelect)] = weaponInGame(setElement);
    if (grenades) addStickGrenades(grenades->amount);
    removeWeaponPickup();
}

// The pickup's collider sits on a child of the pickup object; a collider
// on a root object stands for the whole pickup itself.
void WeaponManager::removeWeaponPickup() {
    if (!hit.collider) return;
    SceneObject& struck = hit.collider->object();
    World::get().destroy(struck.parent() ? struck.parent() : &struck);
}

void WeaponManager::lookForAmmo() {
    if (!castPickupRay(layerMaskAmmo)) {
        showAmmoGui = false;
        return;
    }
    showAmmoGui = true;
    // Anything else on these layers keeps whatever the last pickup wrote.
    SceneObject* target = hit.object();
    if (!target || !target->hasTag(Tag::Ammo)) return;
    if (Pickup* pickup = target->get<Pickup>()) offerAmmo(*pickup);
}

void WeaponManager::offerAmmo(Pickup& pickup) {
    if (pickup.pickupType == PickupType::StickGrenades) return;  // grenades are weapon pickups
    const bool health = pickup.pickupType == PickupType::Health;
    const bool fits = fitsWeaponInHand(pickup);
    if (health) {
        textFromPickupScript = pickup.AmmoInfo;
        notes.clear();
    } else if (fits) {
        textFromPickupScript = note;
        notes.clear();
    } else {
        textFromPickupScript = pickup.AmmoInfo;
        notes = note2;
        return;
    }
    if (!Input::touch().keyPressed(Key::E)) return;
    applyAmmo(pickup);
    playPickupSound();
    if (hit.collider) World::get().destroy(&hit.collider->object());
}

bool WeaponManager::fitsWeaponInHand(const Pickup& pickup) const {
    SceneObject* weapon = weaponInHand();
    const WeaponScriptNEW* rifle = weapon ? weapon->get<WeaponScriptNEW>() : nullptr;
    switch (pickup.pickupType) {
        case PickupType::Health: return true;
        case PickupType::Rockets: return rifle && rifle->firstMode == fireMode::launcher;
        case PickupType::Magazines: return rifle && rifle->firstMode != fireMode::launcher;
        case PickupType::Projectiles: return rifle && rifle->secondMode == fireMode::launcher;
        case PickupType::SniperMagazines: return weapon && weapon->get<SniperScript>();
        case PickupType::Shells: return weapon && weapon->get<ShotGunScriptNEW>();
        case PickupType::StickGrenades: return false;
    }
    return false;
}

// The manager sets no upper limit on health: the player's own component
// caps it on its next frame tick.
void WeaponManager::applyAmmo(const Pickup& pickup) {
    SceneObject* weapon = weaponInHand();
    WeaponScriptNEW* rifle = weapon ? weapon->get<WeaponScriptNEW>() : nullptr;
    switch (pickup.pickupType) {
        case PickupType::Health:
            if (SceneObject* playerObject = World::get().findByName(ObjectName::Player))
                if (PlayerDamageNew* health = playerObject->get<PlayerDamageNew>())
                    health->hitPoints += float(pickup.amount);
            break;
        case PickupType::Rockets:
        case PickupType::Projectiles: rifle->projectiles += float(pickup.amount); break;
        case PickupType::Magazines:
            // A loose-bullet rifle counts its reserve in bullets.
            rifle->magazines += rifle->ammoMode == Ammo::Bullets ? pickup.amount * rifle->bulletsPerMag : pickup.amount;
            break;
        case PickupType::SniperMagazines: weapon->get<SniperScript>()->magazines += pickup.amount; break;
        case PickupType::Shells: weapon->get<ShotGunScriptNEW>()->magazines += pickup.amount; break;
        case PickupType::StickGrenades: break;
    }
}

void WeaponManager::playPickupSound() {
    AudioSource* source = object().get<AudioSource>();
    if (!source) return;
    source->clip = pickupSound;
    source->play();
}

// ---------------------------------------------------------------- switching

void WeaponManager::DeselectWeapon() {
    for (const Ref<SceneObject>& weapon : weaponsInUse) {
        if (!weapon) continue;
        sendMessage(*weapon, Message::Deselect);
        weapon->setActive(false);
    }
    startSequence(Wait());
}

Sequence WeaponManager::Wait() {
    canSwitch = false;
    co_await wait(switchWeaponTime);
    SelectWeapon(weaponToSelect);
    co_await wait(switchWeaponTime);
    canSwitch = true;
}

void WeaponManager::SelectWeapon(int i) {
    if (i < 0 || i >= int(weaponsInUse.size()) || !weaponsInUse[std::size_t(i)]) return;
    SceneObject& weapon = *weaponsInUse[std::size_t(i)];
    weapon.setActive(true);
    sendMessage(weapon, Message::DrawWeapon);
    if (const WeaponIndex* index = weapon.get<WeaponIndex>()) weaponToDrop = index->setWeapon;
}

// Throws the world model of weapon index `index` (not a slot: the pickup
// passes weaponToDrop); the weapon in hand stays, since a slot is never
// empty. The stand-alone launchers' "DropWeapon" broadcast goes down from
// their own object and so never reaches a manager; a launcher leaves the
// hands by picking up another weapon in its place, which drops it.
void WeaponManager::DropWeapon(int index) {
    if (index < 0 || index >= int(worldModels.size()) || !worldModels[std::size_t(index)]) return;
    if (!dropPosition) return;
    SceneObject* dropped = World::get().instantiate(*worldModels[std::size_t(index)], dropPosition->position(),
                                                    dropPosition->rotation());
    const float throwForward = float(Random::instance().range(kDropMinThrow, kDropMaxThrow));
    if (RigidBody* body = dropped ? dropped->get<RigidBody>() : nullptr)
        body->addRelativeForce({0.0f, kDropLift, throwForward});
}

// While the grenade weapon is put away its draw sequence cannot start, and
// only the count grows.
void WeaponManager::addStickGrenades(int amount) {
    SceneObject* weapon = weaponInGame(kGrenadeWeaponIndex);
    GrenadeScript* grenades = weapon ? weapon->get<GrenadeScript>() : nullptr;
    if (!grenades) return;
    grenades->grenadeCount += amount;
    grenades->startSequence(grenades->DrawWeapon());
}

// ---------------------------------------------------------------- prompts

void WeaponManager::onGui() {
    gui::setSkin(mySkin.get());
    const GuiSkin& skin = *gui::skin();
    const GuiStyle* style = skin.customStyles.empty() ? nullptr : &skin.customStyles.front();
    const float screenW = float(App::screenWidth());
    const float screenH = float(App::screenHeight());
    const float x = screenW - screenW / kPromptXDivisor;
    const float y = screenH - screenH / kPromptYDivisor;
    if (showWepGui) {
        if (equipped)
            gui::label({x, y, kPromptWidth, kWeaponPromptHeight}, kAlreadyEquipped);
        else
            gui::label({x, y, kPromptWidth, kWeaponPromptHeight}, kPickUpWeapon, style);
    }
    if (showAmmoGui) gui::label({x, y, kPromptWidth, kAmmoPromptHeight}, notes + "\n" + textFromPickupScript, style);
}
