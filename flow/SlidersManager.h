#pragma once
// The settings screen's three sliders: effects volume, music volume and look
// sensitivity. At first tick it finds them by name, shows the stored values
// (storing the defaults when there are none) and from then on stores every
// change. The music slider sets the listener volume at once; the effects
// value takes effect at the next level start or resume.
//
// Scene fields (found by name at first tick):
//   sfxSlider, musicSlider, senstivitySlider
#include "platform/core/Component.h"
#include "platform/core/Lifetime.h"

class Slider;

class SlidersManager : public Component {
public:
    Ref<Slider> sfxSlider;
    Ref<Slider> musicSlider;
    Ref<Slider> senstivitySlider;

    static void describe(ClassBuilder<SlidersManager>& c);

    void onFirstTick() override;

    void OnSliderSFX(float val);
    void OnSliderMusc(float val);
    void OnSliderSenstivity(float val);

private:
    void findSliders();
    void listenToSliders();
    static void showStoredVolume(const Ref<Slider>& slider, const char* key);
    void showStoredSensitivity();
    static bool carriesName(const Ref<Slider>& slider, const char* name);
};
