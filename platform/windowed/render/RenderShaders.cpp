#include "platform/windowed/render/RenderShaders.h"

#include <utility>

namespace shaders {

std::string variantSource(const char* body, unsigned features) {
    static constexpr std::pair<unsigned, const char*> kDefines[] = {
        {kSkinned, "SKINNED"},     {kInstanced, "INSTANCED"},       {kTextured, "TEXTURED"}, {kTerrain, "TERRAIN"},
        {kAlphaTest, "ALPHA_TEST"}, {kPointLights, "POINT_LIGHTS"}, {kShadows, "SHADOWS"},   {kFogExponential, "FOG_EXP"},
        {kSoftShadows, "SOFT_SHADOWS"}, {kTerrainOneLayer, "TERRAIN_ONE_LAYER"},
    };
    std::string source = "#version 330 core\n";
    for (const auto& [bit, name] : kDefines)
        if (features & bit) source += std::string("#define ") + name + "\n";
    return source + body;
}

// The lit and depth programs come in variants: the defines below, put after
// the version line, leave out what a material does not use, so that an
// untextured, unlit or unshadowed pixel pays for none of it (a software
// rasteriser runs every instruction of every fragment).
//   SKINNED      up to four joints per vertex
//   INSTANCED    the placement comes per instance, not per draw
//   TEXTURED     the material samples its texture
//   TERRAIN      the terrain's splat of grass, mud and rock
//   TERRAIN_ONE_LAYER  with one look-up: the grass's grain tinted to the layers' mean colours
//   ALPHA_TEST   cut-out foliage: fragments under the cutoff are dropped
//   POINT_LIGHTS the point lights that reach the object
//   SHADOWS      the sun's shadow map
//   SOFT_SHADOWS four filtered look-ups of it instead of one
//   FOG_EXP      exponential fog (else linear)
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in mat4 aInstance;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uJoints[64];
uniform mat4 uViewProjection;
uniform mat4 uShadowViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
#ifdef INSTANCED
    mat4 placement = aInstance;
    mat3 normalMatrix = mat3(aInstance);
#else
    mat4 placement = uModel;
    mat3 normalMatrix = mat3(uNormalMatrix);
#endif
#ifdef SKINNED
    mat4 skin = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
                aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
    vec4 world = placement * skin * vec4(aPosition, 1.0);
    vNormal = normalMatrix * mat3(skin) * aNormal;
#else
    vec4 world = placement * vec4(aPosition, 1.0);
    vNormal = normalMatrix * aNormal;
#endif
    vWorld = world.xyz;
    vUv = aUv;
    vColor = aColor;
#ifdef SHADOWS
    // The sun's view is orthographic (w is 1): the texture coordinates are worked out here, once a vertex.
    vShadow = vec4((uShadowViewProjection * world).xyz * 0.5 + 0.5, 1.0);
#else
    vShadow = vec4(0.0);
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform float uAlphaCutoff;
uniform sampler2D uGrass;
uniform sampler2D uMud;
uniform sampler2D uRock;
uniform vec3 uGrassMean;
uniform vec3 uMudMean;
uniform vec3 uRockMean;
uniform vec3 uAmbient;
uniform int uHasSun;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec3 uPointPosition[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uFogStart;
uniform float uFogEnd;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
out vec4 oColor;

#ifdef SHADOWS
float sunVisibility(vec3 normal) {
    vec3 p = vShadow.xyz;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = max(0.006 * (1.0 - dot(normal, -uSunDirection)), 0.002);
#ifdef SOFT_SHADOWS
    float lit = 0.0;
    for (int x = -1; x <= 1; x += 2)
        for (int y = -1; y <= 1; y += 2)
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 0.75, p.z - bias));
    return lit * 0.25;
#else
    // One filtered look-up: the comparison is blended over the nearest four texels.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
#endif
}
#else
float sunVisibility(vec3 normal) { return 1.0; }
#endif

#ifdef TERRAIN
// Grass on the flats, mud low down and on gentle slopes, rock on the steep.
vec4 surfaceColour(vec3 normal) {
    vec2 at = vWorld.xz * 0.25;
    float steep = smoothstep(0.72, 0.9, 1.0 - normal.y + 0.15);
    float low = 1.0 - smoothstep(0.0, 0.3, vWorld.y);
    float mud = clamp(max(low * 0.6, smoothstep(0.06, 0.2, 1.0 - normal.y)) * (1.0 - steep), 0.0, 1.0);
#ifdef TERRAIN_ONE_LAYER
    vec3 tint = mix(mix(uGrassMean, uMudMean, mud), uRockMean, steep);
    return vec4(texture(uGrass, at).rgb * (tint / uGrassMean), 1.0);
#endif
    vec4 c = mix(texture(uGrass, at), texture(uMud, at), mud);
    return mix(c, texture(uRock, at * 0.5), steep);
}
#elif defined(TEXTURED)
vec4 surfaceColour(vec3 normal) { return texture(uTexture, vUv); }
#else
vec4 surfaceColour(vec3 normal) { return vec4(1.0); }
#endif

void main() {
    vec3 normal = normalize(vNormal);
    vec4 base = uColor * vColor * surfaceColour(normal);
#ifdef ALPHA_TEST
    if (base.a < uAlphaCutoff) discard;
    // Cards of foliage are lit from whichever side faces the eye.
    if (!gl_FrontFacing) normal = -normal;
#endif
    vec3 light = uAmbient;
    if (uHasSun != 0)
        light += uSunColor * max(dot(normal, -uSunDirection), 0.0) * sunVisibility(normal);
#ifdef POINT_LIGHTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i] - vWorld;
        float d = length(toLight);
        float reach = clamp(1.0 - d / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * reach * reach * max(dot(normal, toLight / max(d, 1e-4)), 0.0);
    }
#endif
    vec3 colour = base.rgb * light;
    float distanceToEye = length(vWorld - uEye);
#ifdef FOG_EXP
    // exp(-x^2) as a power of two: no logarithm for a pow().
    float x = distanceToEye * uFogDensity;
    float clearness = exp2(-1.442695 * x * x);
#else
    float clearness = clamp((uFogEnd - distanceToEye) / (uFogEnd - uFogStart), 0.0, 1.0);
#endif
    oColor = vec4(mix(uFogColor, colour, clearness), base.a);
}
)";

const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in mat4 aInstance;
uniform mat4 uModel;
uniform mat4 uJoints[64];
uniform mat4 uViewProjection;
out vec2 vUv;
void main() {
    vUv = aUv;
#ifdef INSTANCED
    mat4 placement = aInstance;
#else
    mat4 placement = uModel;
#endif
#ifdef SKINNED
    mat4 skin = aWeights.x * uJoints[int(aJoints.x)] + aWeights.y * uJoints[int(aJoints.y)] +
                aWeights.z * uJoints[int(aJoints.z)] + aWeights.w * uJoints[int(aJoints.w)];
    gl_Position = uViewProjection * placement * skin * vec4(aPosition, 1.0);
#else
    gl_Position = uViewProjection * placement * vec4(aPosition, 1.0);
#endif
}
)";

// Foliage casts the shadow of its leaves, not of its cards.
const char* const kDepthFragment = R"(
in vec2 vUv;
uniform sampler2D uTexture;
uniform float uAlphaCutoff;
void main() {
#ifdef ALPHA_TEST
    if (texture(uTexture, vUv).a < uAlphaCutoff) discard;
#endif
}
)";

// One triangle over the whole viewport; the view ray picks the gradient. The
// ray is worked out at the corners: it varies linearly over the screen.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
noperspective out vec3 vRay;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 clip = corner * 2.0 - 1.0;
    vec4 nearPoint = uInverseViewProjection * vec4(clip, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(clip, 1.0, 1.0);
    vRay = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(clip, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
noperspective in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 oColor;
void main() {
    vec3 ray = normalize(vRay);
    vec3 colour = ray.y >= 0.0 ? mix(uHorizon, uZenith, pow(ray.y, 0.6))
                               : mix(uHorizon, uGround, clamp(-ray.y * 4.0, 0.0, 1.0));
    oColor = vec4(colour, 1.0);
}
)";

const char* const kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// A soft round puff, shaped by the smoke texture when there is one.
const char* const kBillboardFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float alpha = vColor.a * clamp(1.0 - r, 0.0, 1.0) * texture(uTexture, vUv).a;
    if (alpha <= 0.0) discard;
    oColor = vec4(vColor.rgb, alpha);
}
)";

}  // namespace shaders
