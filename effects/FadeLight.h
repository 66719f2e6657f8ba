#pragma once
// Fades its object's light out: after `delay` seconds the intensity falls to
// 0 over `fadeTime` seconds (over one second when fadeTime is 0). Both module
// sets of the game carry a FadeLight; this one serves both.
//
// Scene fields:
//   delay      seconds before the fade starts
//   fadeTime   seconds the fade lasts (its sign is dropped)
//   fadeSpeed, intensity   worked out at the first tick and while fading
//   color      kept for scenes that set it; not read
#include "platform/core/Component.h"

class Light;

class FadeLight : public Component {
public:
    float delay = 0.0f;
    float fadeTime = 0.0f;
    float fadeSpeed = 0.0f;
    float intensity = 0.0f;
    Color color = Color::white();

    static void describe(ClassBuilder<FadeLight>& c);

    void onFirstTick() override;
    void onFrameTick() override;

private:
    Ref<Light> light_;
};
