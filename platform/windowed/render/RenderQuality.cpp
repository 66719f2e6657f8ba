#include "platform/windowed/render/RenderQuality.h"

namespace {
constexpr int kSmallShadowMap = 1024;
constexpr int kLargeShadowMap = 2048;
constexpr float kLowRenderScale = 0.5f;
}  // namespace

std::optional<RenderQuality> RenderQuality::level(std::string_view name) {
    if (name == "low") return RenderQuality{"low", kLowRenderScale, 0, FogDetail::Linear};
    if (name == "medium") return RenderQuality{"medium", 1.0f, kSmallShadowMap, FogDetail::Exponential};
    if (name == "high") return RenderQuality{"high", 1.0f, kLargeShadowMap, FogDetail::Exponential};
    return std::nullopt;
}
