#pragma once
// At its first tick leaves its parent and stays where it is in the world, no
// longer moving with the parent. No scene fields.
#include "platform/core/Component.h"

class MGE_detachToWorld : public Component {
public:
    static void describe(ClassBuilder<MGE_detachToWorld>& c);

    void onFirstTick() override;
};
