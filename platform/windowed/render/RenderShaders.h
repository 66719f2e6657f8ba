#pragma once
// GLSL sources of the renderer's programs (OpenGL 3.3 core). The lit and
// depth sources have no version line: `variantSource` puts it and the
// variant's defines in front.
#include <string>

namespace shaders {
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kBillboardVertex;
extern const char* const kBillboardFragment;
inline constexpr int kMaxPointLights = 8;

// What a lit or depth program leaves in; each a bit of the variant's key.
enum Feature : unsigned {
    kSkinned = 1u << 0,
    kInstanced = 1u << 1,
    kTextured = 1u << 2,
    kTerrain = 1u << 3,
    kAlphaTest = 1u << 4,
    kPointLights = 1u << 5,
    kShadows = 1u << 6,
    kFogExponential = 1u << 7,
    kSoftShadows = 1u << 8,
    kTerrainOneLayer = 1u << 9,
};
// The version line, the defines of `features`, then `body`.
std::string variantSource(const char* body, unsigned features);
}  // namespace shaders
