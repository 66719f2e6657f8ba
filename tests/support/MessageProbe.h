#pragma once
// Test component: counts the named messages it receives, and sends some.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Lifetime.h"

class ClassInfo;

class MessageProbe : public Component {
public:
    static void describe(ClassBuilder<MessageProbe>& c);

    int pings = 0;
    int hits = 0;
    float lastAmount = 0.0f;
    int lastWhole = 0;
    bool sentAfter = false;
    Ref<SceneObject> target;
    std::string message = "Ping";
    // The damage messages that weapons send, counted with their amounts.
    int applyDamages = 0;
    float damageTotal = 0.0f;
    float lastDamage = 0.0f;
    int tankDamages = 0;
    int enemyHits = 0;
    int machineGunDamages = 0;
    float lastHeavyDamage = 0.0f;
    int destructs = 0;
    int breaks = 0;

    void Ping() { ++pings; }
    void Hit(float amount) {
        ++hits;
        lastAmount = amount;
    }
    void Count(int amount) { lastWhole = amount; }
    void ApplyDamage(float amount) {
        ++applyDamages;
        damageTotal += amount;
        lastDamage = amount;
    }
    void TankDamage(float amount) {
        ++tankDamages;
        lastHeavyDamage = amount;
    }
    void EnemyHit(float amount) {
        ++enemyHits;
        lastHeavyDamage = amount;
    }
    void Destruct() { ++destructs; }
    void BreakAll() { ++breaks; }
    void MachineGunDamage(float amount) {
        ++machineGunDamages;
        lastHeavyDamage = amount;
    }
    // Sends `message` to `target` with a required receiver, then carries on.
    void SendRequired();
    void SendUpwards();
    void Broadcast();
};
