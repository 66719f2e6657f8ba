#pragma once
// The weapon index of a weapon object or of a weapon pickup lying in the
// world: it indexes the weapon manager's weaponsInGame and worldModels.
// Index 8 is the hand-grenade weapon.
//
// Scene fields:
//   setWeapon  the weapon index
#include "platform/core/Component.h"

inline constexpr int kGrenadeWeaponIndex = 8;

class WeaponIndex : public Component {
public:
    int setWeapon = 1;

    static void describe(ClassBuilder<WeaponIndex>& c);
};
