#pragma once
// The player's carried weapons: which weapon objects are carried (two
// slots), which one is in hand, switching by keys "1", "2", "K" and the
// mouse wheel, picking up a weapon lying in the world (dropping the one in
// hand in its place), and picking up ammunition and health. It sits under
// the player's view: its pickup rays start at its parent's position and run
// along its own forward axis. An audio source beside it plays the pickup sound.
//
// It never fires a weapon: it activates and deactivates weapon objects and
// tells them "DrawWeapon" and "Deselect".
//
// Scene fields:
//   weaponsInUse     the carried weapons, slot 0 and slot 1
//   weaponsInGame    every weapon object of the player, by weapon index
//   worldModels      the droppable model of each weapon, by weapon index
//   distance         length of both pickup rays
//   layerMaskWeapon, layerMaskAmmo   layers of weapon and of ammunition pickups
//   dropPosition     where a dropped weapon appears
//   switchWeaponTime seconds of each half of a switch
//   canSwitch        switching and weapon pickup allowed (cleared during a switch)
//   weaponToSelect   the slot in hand, or about to be
//   setElement       weapon index of the weapon pickup under the ray
//   weaponToDrop     weapon index of the weapon in hand
//   notes, textFromPickupScript   the two lines of the ammunition prompt
//   note, note2      the prompt's texts for ammunition that fits and that does not
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/gui/GuiSkin.h"
#include "platform/physics/Physics.h"

class Pickup;
class Template;

class WeaponManager : public Component {
public:
    std::vector<Ref<SceneObject>> weaponsInUse;
    std::vector<Ref<SceneObject>> weaponsInGame;
    std::vector<std::shared_ptr<const Template>> worldModels;
    RayHit hit;
    float distance = 2.0f;
    LayerMask layerMaskWeapon;
    LayerMask layerMaskAmmo;
    Ref<SceneObject> dropPosition;
    float switchWeaponTime = 0.5f;
    bool canSwitch = true;
    bool showWepGui = false;
    bool showAmmoGui = false;
    bool equipped = false;
    int weaponToSelect = 0;
    int setElement = 0;
    int weaponToDrop = 0;
    SkinRef mySkin;
    ClipRef pickupSound;
    std::string textFromPickupScript;
    std::string notes;
    std::string note = "Press key <E> to pick up Ammo";
    std::string note2 = "Select appropriate weapon to pick up ammo";

    static void describe(ClassBuilder<WeaponManager>& c);

    void onFirstTick() override;
    void onFrameTick() override;
    void onGui() override;

    void DeselectWeapon();
    Sequence Wait();
    void SelectWeapon(int i);
    void DropWeapon(int index);
    void addStickGrenades(int amount);

private:
    void switchByKeys();
    void lookForWeapon();
    void lookForAmmo();
    bool castPickupRay(LayerMask mask);
    SceneObject* weaponInGame(int index) const;
    SceneObject* weaponInHand() const;
    bool carried(const SceneObject* weapon) const;
    void pickUpWeapon(const Pickup* grenades);
    void removeWeaponPickup();
    // Fills the prompt and, on "E", applies the pickup.
    void offerAmmo(Pickup& pickup);
    bool fitsWeaponInHand(const Pickup& pickup) const;
    void applyAmmo(const Pickup& pickup);
    void playPickupSound();
};
