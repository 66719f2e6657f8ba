#pragma once
// The graphics quality level the player picks in the settings file: how
// finely the 3D view is drawn, whether the sun casts shadows and how far and
// how finely, how fog is computed, and how much undergrowth (grass, bushes:
// cut-out foliage, the costliest pixels of a level) is drawn and how far.
#include <optional>
#include <string>
#include <string_view>

enum class FogDetail { Linear, Exponential };

struct RenderQuality {
    std::string name = "medium";
    float renderScale = 1.0f;     // of the screen size, 0.25..1
    int shadowMapSize = 1024;     // 0: no shadows
    float shadowDistance = 50.0f; // metres of the view that the sun's shadow covers
    bool softShadows = false;     // four look-ups of the shadow per pixel, not one
    FogDetail fog = FogDetail::Exponential;
    float undergrowthDensity = 1.0f;      // the share of grass and bushes drawn beyond half their distance, 0..1
    float undergrowthDistance = 1000.0f;  // metres; none beyond
    float detailPixels = 6.0f;            // things whose image has a radius under this many pixels are left out
    float farModelDistance = 1e30f;       // metres; plants beyond it are drawn by their far, simpler models
    bool terrainOneLayer = false;         // the terrain's splat in one texture look-up, not three
    int leastRenderHeight = 0;            // pixels: a small window's 3D view is drawn at least this high (up to its own)

    // "low", "medium" or "high".
    static std::optional<RenderQuality> level(std::string_view name);
    static constexpr float kMinRenderScale = 0.25f;
    static constexpr float kMaxRenderScale = 1.0f;
};
