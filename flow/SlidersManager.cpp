/*
 * Connects three sliders, found by name, with the stored settings. The first tick finds them,
 * attaches the handlers and then sets each slider to its stored value; from then on the handlers
 * write changes back. The sliders have to be found first, because the later steps skip an empty
 * reference.
 */
#include "flow/SlidersManager.h"

#include "flow/GameNames.h"
#include "flow/StoredSettings.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/gui/Slider.h"

namespace {

// Gives an empty reference both when no object has the name and when the object has no Slider, so
// callers need a single test.
Ref<Slider> sliderNamed(const char* name) {
    SceneObject* holder = World::get().findByName(name);
    return Ref<Slider>(holder ? holder->get<Slider>() : nullptr);
}

}  // namespace

void SlidersManager::describe(ClassBuilder<SlidersManager>& c) {
    c.field("sfxSlider", &SlidersManager::sfxSlider)
        .field("musicSlider", &SlidersManager::musicSlider)
        .field("senstivitySlider", &SlidersManager::senstivitySlider)
        .op<&SlidersManager::OnSliderSFX>("OnSliderSFX")
        .op<&SlidersManager::OnSliderMusc>("OnSliderMusc")
        .op<&SlidersManager::OnSliderSenstivity>("OnSliderSenstivity");
}
REGISTER_COMPONENT(SlidersManager);

void SlidersManager::onFirstTick() {
    findSliders();
    listenToSliders();
    showStoredVolume(sfxSlider, SettingKey::SliderSfx);
    showStoredVolume(musicSlider, SettingKey::SliderMusic);
    showStoredSensitivity();
}

void SlidersManager::findSliders() {
    sfxSlider = sliderNamed(ObjectName::SliderSfx);
    musicSlider = sliderNamed(ObjectName::SliderMusic);
    senstivitySlider = sliderNamed(ObjectName::SliderSensitivity);
}

void SlidersManager::listenToSliders() {
    if (sfxSlider) sfxSlider->onValueChanged([this](float v) { OnSliderSFX(v); }, *this);
    if (musicSlider) musicSlider->onValueChanged([this](float v) { OnSliderMusc(v); }, *this);
    if (senstivitySlider) senstivitySlider->onValueChanged([this](float v) { OnSliderSenstivity(v); }, *this);
}

// A missing or unusable stored value shows the default and stores it, which
// also replaces a corrupt text.
void SlidersManager::showStoredVolume(const Ref<Slider>& slider, const char* key) {
    // Runs even when the slider was not found, so the default reaches the store either way. With a
    // stored "1.5", hasVolume is false, 1 is stored and the slider is set to 1.
    if (!StoredSettings::hasVolume(key)) StoredSettings::store(key, StoredSettings::kDefaultVolume);
    if (slider) slider->setValue(StoredSettings::volume(key));
}

void SlidersManager::showStoredSensitivity() {
    // Unlike a volume, a sensitivity has no range: a stored 3 is kept, while a text that is not a
    // number is replaced by 0.1.
    if (!StoredSettings::hasSensitivity())
        StoredSettings::store(SettingKey::SliderSensitivity, StoredSettings::kDefaultSensitivity);
    if (senstivitySlider) senstivitySlider->setValue(StoredSettings::sensitivity());
}

// The listener volume changes at the next level start or resume.
void SlidersManager::OnSliderSFX(float val) {
    if (carriesName(sfxSlider, ObjectName::SliderSfx)) StoredSettings::store(SettingKey::SliderSfx, val);
}

void SlidersManager::OnSliderMusc(float val) {
    // The early return covers both steps, so a rejected call neither stores the value nor touches
    // the listener volume.
    if (!carriesName(musicSlider, ObjectName::SliderMusic)) return;
    StoredSettings::store(SettingKey::SliderMusic, val);
    StoredSettings::applyListenerVolume(val);
}

void SlidersManager::OnSliderSenstivity(float val) {
    if (carriesName(senstivitySlider, ObjectName::SliderSensitivity))
        StoredSettings::store(SettingKey::SliderSensitivity, val);
}

// The handlers are registered as operations too, so a call need not come from a slider. An empty
// reference or an object with another name keeps the value from being stored.
bool SlidersManager::carriesName(const Ref<Slider>& slider, const char* name) {
    return slider && slider->object().name() == name;
}
