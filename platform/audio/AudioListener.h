#pragma once
// Where the game is heard from: the backend places its listener here every
// frame, at the global listener volume. No scene fields.
#include "platform/core/Component.h"

class AudioListener : public Component {
public:
    static void describe(ClassBuilder<AudioListener>& c);

    void onLateTick() override;
};
