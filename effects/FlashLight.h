#pragma once
// A torch switched on and off with the key "f".
//
// Scene fields:
//   linkedLight  the light it switches
#include "platform/core/Component.h"

class Light;

class FlashLight : public Component {
public:
    Ref<Light> linkedLight;

    static void describe(ClassBuilder<FlashLight>& c);

    void onFrameTick() override;
    void LightOff();
};
