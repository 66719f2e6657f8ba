#include "effects/FadeLight.h"

#include <cmath>

#include "platform/components/Light.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

void FadeLight::describe(ClassBuilder<FadeLight>& c) {
    c.field("delay", &FadeLight::delay)
        .field("fadeTime", &FadeLight::fadeTime)
        .field("fadeSpeed", &FadeLight::fadeSpeed)
        .field("intensity", &FadeLight::intensity)
        .field("color", &FadeLight::color);
}
REGISTER_COMPONENT(FadeLight);

// Without a light there is nothing to fade: the component removes itself.
void FadeLight::onFirstTick() {
    Light* own = object().get<Light>();
    if (!own) {
        destroySelf();
        return;
    }
    light_ = own;
    intensity = own->intensity;
    fadeTime = std::fabs(fadeTime);
    fadeSpeed = fadeTime == 0.0f ? intensity : intensity / fadeTime;
}

// The last step may leave the light just below 0, as the fade is not clamped.
void FadeLight::onFrameTick() {
    if (!light_) return;
    if (delay > 0.0f) {
        delay -= Clock::deltaTime();
        return;
    }
    if (intensity <= 0.0f) return;
    intensity -= fadeSpeed * Clock::deltaTime();
    light_->intensity = intensity;
}
