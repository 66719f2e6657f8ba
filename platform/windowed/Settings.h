#pragma once
// The player's settings file, settings.json beside the preferences store:
// bindings, invert-Y, graphics quality, vsync and the advertising provider.
// Written with the defaults on first start so that the player can edit it.
//
//   {"version": 1, "invertY": false, "vsync": true, "fullscreen": false, "fieldOfView": 60,
//    "scopeSensitivity": 0.5 (look sensitivity while the view is zoomed, relative to the slider's),
//    "frameCap": 0 (frames per second at most; 0: the display's rate, or 60 without vsync),
//    "touchLayout": {CONTROL: [x, y]} (moved on-screen controls, centres as fractions of the screen),
//    "quality": "low" | "medium" | "high", "renderScale": 0.25..1 (optional, overrides the level's),
//    "advertising": {"provider": "none" | "house", "gameId": TEXT},
//    "bindings": {"buttons": {NAME: [INPUT, ...]}, "keys": {KEY: [INPUT, ...]},
//                 "axes": {NAME: {"positive": [...], "negative": [...], "sticks": [...], "pointer": "x" | "y" | "wheel" | ""}}}}
// Keys left out keep their defaults; a binding given replaces that name's default.
// A bad entry is named with its place (and the nearest valid name when it is
// a misspelt one) and keeps its default alone; a file that is not JSON is kept
// beside as settings.json.bad and a fresh one with the defaults replaces it.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/windowed/render/RenderQuality.h"
#include "platform/windowed/Bindings.h"

struct AdvertisingSettings {
    std::string provider = "none";  // "none" or "house"
    std::string gameId = "thicket-house";
};

struct Settings {
    Bindings bindings = Bindings::defaults();
    bool invertY = false;
    bool vsync = true;
    bool fullscreen = false;
    float fieldOfView = 60.0f;
    float scopeSensitivity = 0.5f;
    int frameCap = 0;
    // On-screen controls the player moved: centre as fractions of the screen.
    std::map<std::string, Vec2> touchLayout;
    RenderQuality quality = *RenderQuality::level("medium");
    AdvertisingSettings advertising;

    static constexpr const char* kFileName = "settings.json";
    static constexpr const char* kBadSuffix = ".bad";
    static constexpr float kMinFieldOfView = 50.0f, kMaxFieldOfView = 110.0f;
    static constexpr float kMinScopeSensitivity = 0.1f, kMaxScopeSensitivity = 2.0f;

    // The file's settings. A missing file is written with the defaults. Each
    // fault is one line "FILE: PLACE: what was expected ..." in `faults`.
    static Settings loadOrCreate(const std::filesystem::path& file, std::vector<std::string>& faults);
    // Written whole to a temporary file, then renamed over the old one.
    bool save(const std::filesystem::path& file, std::string& error) const;

    std::string toJson() const;
    // Applies every good entry of the text over `settings`; each bad one adds
    // "PLACE: what was expected" (a JSON pointer) to `faults` and keeps its
    // default. False, with "L:C: not valid JSON" or "/: expected an object",
    // when nothing can be read.
    static bool fromJson(const std::string& text, Settings& settings, std::vector<std::string>& faults);
};
