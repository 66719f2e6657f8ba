#pragma once
// A heal pickup: a trigger volume that the player walks into. The player's
// collider gets Medic (upwards) with the amount, the pickup sounds once where
// it lies and is gone. Anything not tagged "Player" leaves it in place.
//
// Scene fields:
//   hitPoints   hit points handed to the player
//   sound       played once at the pickup's position
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Medic : public Component {
public:
    float hitPoints = 50.0f;
    ClipRef sound;

    static void describe(ClassBuilder<Medic>& c);

    void onTriggerEnter(Collider& other) override;
};
