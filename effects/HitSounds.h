#pragma once
// Plays its object's audio source (its own clip) on every contact. No scene fields.
#include "platform/core/Component.h"

class HitSounds : public Component {
public:
    static void describe(ClassBuilder<HitSounds>& c);

    void onContactBegin(const Contact& contact) override;
};
