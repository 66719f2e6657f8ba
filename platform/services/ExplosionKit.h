#pragma once
// The explosion-effect kit: on "Explode" it plays the burst of the particle
// emitters and the clip of the audio source on its object and below, and
// lights its lights for a flash. Put on a projectile beside whatever sends
// "Explode" to it.
//
// Scene fields:
//   flashSeconds  how long the kit's lights stay on after a burst
//   explosions    bursts played so far
#include "platform/core/Component.h"

class ExplosionKit : public Component {
public:
    float flashSeconds = 0.2f;
    int explosions = 0;

    static void describe(ClassBuilder<ExplosionKit>& c);

    void Explode();

private:
    Sequence flash();
};
