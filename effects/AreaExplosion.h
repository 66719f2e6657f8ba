#pragma once
// What every explosion component does at its first tick, as one timed
// sequence: damage everything in the radius with a linear fall-off, push
// every rigid body in range, run the particle burst, then end. The explosion
// components differ only in the sound, the damage messages and the ending,
// which they give by overriding the steps below. Not a component of its own.
//
// Scene fields of every explosion:
//   explosionRadius   radius of the damage and force sphere, metres
//   explosionPower    strength of the push
//   explosionDamage   damage at distance 0, falling to 0 at the radius
//   explosionTimeout  seconds before the object removes itself
#include "platform/core/Component.h"

class AreaExplosion : public Component {
public:
    float explosionRadius = 5.0f;
    float explosionPower = 10.0f;
    float explosionDamage = 100.0f;
    float explosionTimeout = 2.0f;

    static void describe(ClassBuilder<AreaExplosion>& c);

    void onFirstTick() override;

    // Damage at `distance` from the centre. With a radius of 0 only what the
    // centre touches is hurt, in full, rather than dividing 0 by 0.
    static float damageAt(float distance, float radius, float fullDamage);

protected:
    virtual void playSounds() {}
    // The damage messages for one collider in the radius.
    virtual void sendDamage(SceneObject& hit, float amount) = 0;
    // After the particle burst: by default the object goes explosionTimeout seconds later.
    virtual Sequence finish();

private:
    Sequence explode();
    void damageAround(Vec3 centre);
    void pushAround(Vec3 centre);
    Sequence burstParticles();
};
