#pragma once
// The enemy tank's hit body (tag "Enemy Tank"). At 0 hit points it plays one
// of its hit sounds, throws its dead body upwards for 5 s and removes the
// tank root with all its parts, which clears the tank objective.
//
// Scene fields:
//   hitsound    clips, one drawn at random at death (may be empty)
//   body        carried, unused
//   DamageMult  carried, unused
//   deadbody    the dead-body template with a rigid body; may be unset
//   hp          current hit points
#include <memory>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Template;

class DamageManager : public Component {
public:
    std::vector<ClipRef> hitsound;
    Ref<SceneObject> body;
    int DamageMult = 1;
    std::shared_ptr<const Template> deadbody;
    float hp = 100.0f;

    static void describe(ClassBuilder<DamageManager>& c);

    void TankDamage(float damage);
    void Dead();

private:
    void playHitSound();
    void throwDeadBody();
};
