#pragma once
// Plays one of its clips, picked at random, and removes its object 10 s
// later, whatever the clip's length (a bullet's ricochet, say). Both module
// sets of the game carry a RandomSound; this one serves both.
//
// Scene fields:
//   bulletSounds           the clips to pick from; none: it only waits and goes
//   audioRicochetteLength  kept for scenes that set it; not read
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class RandomSound : public Component {
public:
    std::vector<ClipRef> bulletSounds;
    float audioRicochetteLength = 0.2f;

    static void describe(ClassBuilder<RandomSound>& c);

    void onFirstTick() override;
    Sequence PlaySounds();
};
