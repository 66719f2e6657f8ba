#pragma once
// The silent explosion that hurts only the collider's own object: ApplyDamage
// is sent to it alone, so an enemy whose handler sits on a parent of the
// touched collider is not hurt. The object goes explosionTimeout seconds after
// the burst. Scenes name it "explosionadvanced"; the C++ name differs from
// ExplosionAdvanced by more than case so that their files can share a folder
// on any file system. Scene fields as every explosion (AreaExplosion.h).
#include "effects/AreaExplosion.h"

class ExplosionDirect : public AreaExplosion {
public:
    static void describe(ClassBuilder<ExplosionDirect>& c);

protected:
    void sendDamage(SceneObject& hit, float amount) override;
};
