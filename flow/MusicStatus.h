#pragma once
// Applies the stored music volume to the listener when its scene starts, and
// starts the platform's video-advertising network with the game identifier
// of the advertising settings.
#include "platform/core/Component.h"

class MusicStatus : public Component {
public:
    static void describe(ClassBuilder<MusicStatus>& c);

    void onFirstTick() override;
};
