#pragma once
// The explosion with a sound: it plays one of its clips, hurts with
// ApplyDamage, PlayerDamage and Exploasion (the player's view shake) sent
// upwards from each collider in the radius, and ends when its sound has
// played. Serves both ExplosionAdvanced and its twin Explosion-Advanced.
//
// Scene fields, besides those of every explosion (AreaExplosion.h):
//   destryObject     without a sound to wait for, remove the object explosionTimeout
//                    seconds after the burst (else it stays)
//   explosionSounds  one of them is played on the object's audio source
#include <vector>

#include "effects/AreaExplosion.h"
#include "platform/core/Assets.h"

class ExplosionAdvanced : public AreaExplosion {
public:
    bool destryObject = true;
    std::vector<ClipRef> explosionSounds;

    static void describe(ClassBuilder<ExplosionAdvanced>& c);

    void PlaySounds();

protected:
    void playSounds() override { PlaySounds(); }
    void sendDamage(SceneObject& hit, float amount) override;
    Sequence finish() override;
};
