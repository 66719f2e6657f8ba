#pragma once
// The player's settings file, settings.json beside the preferences store:
// bindings, invert-Y, graphics quality, vsync and the advertising provider.
// Written with the defaults on first start so that the player can edit it.
//
//   {"version": 1, "invertY": false, "vsync": true,
//    "quality": "low" | "medium" | "high", "renderScale": 0.25..1 (optional, overrides the level's),
//    "advertising": {"provider": "none" | "house", "gameId": TEXT},
//    "bindings": {"buttons": {NAME: [INPUT, ...]}, "keys": {KEY: [INPUT, ...]},
//                 "axes": {NAME: {"positive": [...], "negative": [...], "sticks": [...], "pointer": "x" | "y" | "wheel" | ""}}}}
// Keys left out keep their defaults; a binding given replaces that name's default.
#include <filesystem>
#include <string>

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
    RenderQuality quality = *RenderQuality::level("medium");
    AdvertisingSettings advertising;

    static constexpr const char* kFileName = "settings.json";

    // The file's settings. A missing file is written with the defaults. A
    // broken one gives the defaults, is left as it is, and `error` says
    // "FILE: PLACE: what was expected".
    static Settings loadOrCreate(const std::filesystem::path& file, std::string& error);

    std::string toJson() const;
    // False with "PLACE: what was expected" (a JSON pointer, or line:column for bad JSON).
    static bool fromJson(const std::string& text, Settings& settings, std::string& error);
};
