#pragma once
// An ammunition or health pickup (tagged "Ammo"), or the grenade weapon
// pickup: what the weapon manager's rays read when the player looks at it.
//
// Scene fields:
//   pickupType  what it gives (see PickupType)
//   amount      how much: magazines, shells, rockets, grenades or hit points
//   AmmoInfo    the prompt's second line when it is refused, or for health
#include <string>
#include <vector>

#include "platform/core/Component.h"

enum class PickupType { Health, Rockets, Magazines, SniperMagazines, Shells, Projectiles, StickGrenades };

class Pickup : public Component {
public:
    PickupType pickupType = PickupType::Health;
    int amount = 3;
    std::string AmmoInfo;

    static void describe(ClassBuilder<Pickup>& c);
    static const std::vector<std::string>& pickupTypeNames();
};
