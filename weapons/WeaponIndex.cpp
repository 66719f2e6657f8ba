/*
 * Registers the component and exposes its weapon number to scene data.
 */
#include "weapons/WeaponIndex.h"

#include "platform/core/Describe.h"

void WeaponIndex::describe(ClassBuilder<WeaponIndex>& c) { c.field("setWeapon", &WeaponIndex::setWeapon); }
REGISTER_COMPONENT(WeaponIndex);
