#pragma once
// The enemy helicopter's hit body (tag "Heli"). Each "EnemyHit" lowers its
// health; at 50 or below the smoke shows; at 0 or below the wreck appears for
// 6 s where `enemy` is and the helicopter goes. There is no guard for a dead
// helicopter: two lethal hits in one frame both run the death.
//
// Scene fields:
//   damageObject  the wreck and explosion template
//   enemy         where the wreck appears
//   smokeEffect   inactive at start; activated once badly damaged
//   hitSound      played for a hit it survives
//   damageSound   played for the killing hit
//   health        from the scene
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Template;

class EnemyDamage : public Component {
public:
    std::shared_ptr<const Template> damageObject;
    Ref<SceneObject> enemy;
    Ref<SceneObject> smokeEffect;
    ClipRef hitSound;
    ClipRef damageSound;
    float health = 0.0f;

    static void describe(ClassBuilder<EnemyDamage>& c);

    void EnemyHit(float damageAmmount);
    // A "One shot audio" object at `position`, heard from far away.
    static void PlaySound(Vec3 position, ClipRef clip);

private:
    void die();
};
