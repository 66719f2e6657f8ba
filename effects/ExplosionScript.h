#pragma once
// The silent explosion: ApplyDamage and PlayerDamage sent upwards from each
// collider in the radius; the object goes explosionTimeout seconds after the
// burst. Scene fields as every explosion (AreaExplosion.h).
#include "effects/AreaExplosion.h"

class ExplosionScript : public AreaExplosion {
public:
    static void describe(ClassBuilder<ExplosionScript>& c);

protected:
    void sendDamage(SceneObject& hit, float amount) override;
};
