#pragma once
// GLSL sources of the renderer's programs (OpenGL 3.3 core).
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
}  // namespace shaders
