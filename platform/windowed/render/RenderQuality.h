#pragma once
// The graphics quality level the player picks in the settings file: how
// finely the 3D view is drawn, whether the sun casts shadows and how fog is
// computed.
#include <optional>
#include <string>
#include <string_view>

enum class FogDetail { Linear, Exponential };

struct RenderQuality {
    std::string name = "medium";
    float renderScale = 1.0f;  // of the screen size, 0.25..1
    int shadowMapSize = 1024;  // 0: no shadows
    FogDetail fog = FogDetail::Exponential;

    // "low", "medium" or "high".
    static std::optional<RenderQuality> level(std::string_view name);
    static constexpr float kMinRenderScale = 0.25f;
    static constexpr float kMaxRenderScale = 1.0f;
};
