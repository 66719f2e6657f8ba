/*
 * Registers a count and a last amount for each of three damage messages, together with their
 * handlers. The pairs are kept apart, so a test can tell which message arrived, and a last amount
 * of 0 needs its count to be read.
 */
#include "tests/support/WeaponHitProbe.h"

#include "platform/core/Describe.h"

void WeaponHitProbe::describe(ClassBuilder<WeaponHitProbe>& c) {
    c.field("applyDamageCount", &WeaponHitProbe::applyDamageCount)
        .field("lastApplyDamage", &WeaponHitProbe::lastApplyDamage)
        .field("machineGunDamageCount", &WeaponHitProbe::machineGunDamageCount)
        .field("lastMachineGunDamage", &WeaponHitProbe::lastMachineGunDamage)
        .field("enemyHitCount", &WeaponHitProbe::enemyHitCount)
        .field("lastEnemyHit", &WeaponHitProbe::lastEnemyHit)
        .op<&WeaponHitProbe::ApplyDamage>("ApplyDamage")
        .op<&WeaponHitProbe::MachineGunDamage>("MachineGunDamage")
        .op<&WeaponHitProbe::EnemyHit>("EnemyHit");
}
REGISTER_COMPONENT(WeaponHitProbe);
