#include "platform/windowed/render/RenderQuality.h"

std::optional<RenderQuality> RenderQuality::level(std::string_view name) {
    // name, render scale, shadow map, shadow distance, soft shadows, fog, undergrowth share and distance,
    // least image radius (pixels), far models from (metres),
    // terrain in one look-up, least render height (pixels)
    if (name == "low") return RenderQuality{"low", 0.5f, 0, 0.0f, false, FogDetail::Linear, 0.35f, 40.0f, 8.0f, 25.0f, true, 0};
    if (name == "medium")
        return RenderQuality{"medium", 0.5f, 1024, 45.0f, false, FogDetail::Exponential, 0.6f, 60.0f, 6.0f, 35.0f, true, 360};
    if (name == "high")
        return RenderQuality{"high", 1.0f, 2048, 70.0f, true, FogDetail::Exponential, 1.0f, 1000.0f, 5.0f, 60.0f, false, 0};
    return std::nullopt;
}
