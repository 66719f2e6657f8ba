#pragma once
// Test component: stands in for the damage receivers that bullets reach,
// counting each message and keeping its last amount.
#include "platform/core/Component.h"

class WeaponHitProbe : public Component {
public:
    static void describe(ClassBuilder<WeaponHitProbe>& c);

    int applyDamageCount = 0;
    float lastApplyDamage = 0.0f;
    int machineGunDamageCount = 0;
    float lastMachineGunDamage = 0.0f;
    int enemyHitCount = 0;
    float lastEnemyHit = 0.0f;

    void ApplyDamage(float amount) {
        ++applyDamageCount;
        lastApplyDamage = amount;
    }
    void MachineGunDamage(float amount) {
        ++machineGunDamageCount;
        lastMachineGunDamage = amount;
    }
    void EnemyHit(float amount) {
        ++enemyHitCount;
        lastEnemyHit = amount;
    }
};
