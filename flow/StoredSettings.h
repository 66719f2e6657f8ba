#pragma once
// The three settings kept as text in the preferences store, read and written
// in the general float text form. A stored text that is not a usable value
// (foreign, corrupt, NaN, infinite, or a volume outside 0 to 1) counts as
// absent, so that a damaged store can never mute or blast the game.

namespace SettingKey {
inline constexpr const char* SliderSfx = "SliderSfx";
inline constexpr const char* SliderMusic = "SliderMusic";
inline constexpr const char* SliderSensitivity = "SliderSensitivity";
}  // namespace SettingKey

class StoredSettings {
public:
    static constexpr float kDefaultVolume = 1.0f;
    static constexpr float kDefaultSensitivity = 0.1f;

    // A volume key ("SliderSfx", "SliderMusic"): the stored value, or 1 when absent or unusable.
    static float volume(const char* key);
    static bool hasVolume(const char* key);
    // "SliderSensitivity": the stored value, or 0.1 when absent or unusable.
    static float sensitivity();
    static bool hasSensitivity();

    static void store(const char* key, float value);

    // The one global listener volume, kept within 0 to 1.
    static void applyListenerVolume(float volume);
};
