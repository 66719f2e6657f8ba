#pragma once
// A land mine: a trigger volume that hands an enemy or the player who steps
// into it a large damage and 0.1 s later turns into its explosion. Any other
// damage (a bullet, a neighbour's explosion) lights a 0.5 s fuse, so mines
// laid close together go off one after another. It goes off only once.
//
// Scene fields:
//   hitPoints     damage handed to whoever steps on it (the mine has no health)
//   explosion     template that replaces the mine when it goes off
//   callFunction  set once it has started to go off (armed while false)
#include <memory>

#include "platform/core/Component.h"

class Template;

class LandMineDamage : public Component {
public:
    float hitPoints = 300.0f;
    std::shared_ptr<const Template> explosion;
    bool callFunction = false;

    static void describe(ClassBuilder<LandMineDamage>& c);

    void onTriggerEnter(Collider& other) override;

    Sequence Explosion();
    // The fuse: whatever the amount, the mine goes off 0.5 s later.
    Sequence ApplyDamage();
};
