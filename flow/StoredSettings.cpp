/*
 * Keeps float settings as text in the preferences store. Reads go through storedFloat, and volumes
 * through the range test of storedVolume as well, so a getter and its matching has-method agree on
 * what counts as present. Values are checked when read, not when stored.
 */
#include "flow/StoredSettings.h"

#include <cmath>
#include <optional>
#include <string>

#include "platform/core/App.h"
#include "platform/core/Math.h"
#include "platform/base/Prefs.h"
#include "platform/base/TextFormat.h"

namespace {

constexpr float kSilent = 0.0f;
constexpr float kFull = 1.0f;

std::optional<float> storedFloat(const char* key) {
    const std::string text = Prefs::instance().getString(key);
    float value = 0.0f;
    if (text.empty() || !parseFloat(text, value) || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<float> storedVolume(const char* key) {
    std::optional<float> value = storedFloat(key);
    // Both ends are valid volumes: 0 and 1 are kept, while 1.2 counts as absent instead of being
    // clamped to 1.
    if (value && (*value < kSilent || *value > kFull)) return std::nullopt;
    return value;
}

}  // namespace

float StoredSettings::volume(const char* key) { return storedVolume(key).value_or(kDefaultVolume); }

bool StoredSettings::hasVolume(const char* key) { return storedVolume(key).has_value(); }

float StoredSettings::sensitivity() {
    return storedFloat(SettingKey::SliderSensitivity).value_or(kDefaultSensitivity);
}

bool StoredSettings::hasSensitivity() { return storedFloat(SettingKey::SliderSensitivity).has_value(); }

void StoredSettings::store(const char* key, float value) { Prefs::instance().setString(key, formatGeneral(value)); }

void StoredSettings::applyListenerVolume(float volume) {
    // NaN and infinity become the default of 1 without reaching the clamp; a finite 1.2 becomes 1
    // and -0.5 becomes 0.
    App::setListenerVolume(std::isfinite(volume) ? clamp01(volume) : kDefaultVolume);
}
