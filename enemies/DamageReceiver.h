#pragma once
// A sentry machine gun's hit points (tag "MachineGun"). The killing
// "MachineGunDamage" re-tags the gun "Untagged" at once, so the same step's
// count of "MachineGun" objects no longer includes it; the gun turns black,
// its aiming, firing and sound stop, and its explosion shows for 3 s. The
// object itself stays as a wreck. "Detonate" is the other ending: the gun goes
// and its explosion and dead replacement appear in its place.
//
// Scene fields:
//   hitPoints          current hit points
//   detonationDelay    carried, unused
//   explosion          the child explosion effect, inactive until death
//   explosionTemplate  what "Detonate" spawns in the gun's place; when unset, the
//                      `explosion` child is set free there instead
//   deadReplacement    what "Detonate" leaves, given the gun's motion; may be unset
#include <memory>

#include "platform/core/Component.h"

class Template;

class DamageReceiver : public Component {
public:
    float hitPoints = 100.0f;
    float detonationDelay = 0.0f;
    Ref<SceneObject> explosion;
    std::shared_ptr<const Template> explosionTemplate;
    std::shared_ptr<const Template> deadReplacement;

    static void describe(ClassBuilder<DamageReceiver>& c);

    void MachineGunDamage(float damage);
    void Detonate();
    void DelayedDetonate();

private:
    void die();
    void blacken();
    void switchOff();
    void showExplosion();
    void spawnInPlace();
    void releaseParticles();
};
