#pragma once
// A destructible vehicle or object that breaks into parts: damage wears its
// hit points down, and at 0 it detonates, letting its wheels fall and roll
// free, spawning its explosion and letting go of its other parts.
//
// Scene fields:
//   unparentWheels  parts that become free bodies when it detonates
//   hitPoints       damage it takes before it detonates
//   explosion       template spawned at `body` when it detonates
//   body            where the explosion appears
//   trigger         deactivated when it detonates (its entry trigger, say)
#include <memory>
#include <vector>

#include "platform/core/Component.h"

class Template;

class Detach : public Component {
public:
    std::vector<Ref<SceneObject>> unparentWheels;
    float hitPoints = 100.0f;
    std::shared_ptr<const Template> explosion;
    Ref<SceneObject> body;
    Ref<SceneObject> trigger;

    static void describe(ClassBuilder<Detach>& c);

    // Ignored once broken.
    void ApplyDamage(float damage);
    // Every call breaks it again: a second one spawns a second explosion.
    void Detonate();

private:
    void freeWheel(SceneObject& wheel);
    void spawnExplosion();
};
