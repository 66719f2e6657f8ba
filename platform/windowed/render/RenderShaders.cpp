#include "platform/windowed/render/RenderShaders.h"

namespace shaders {

const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uShadowViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uNormalMatrix) * aNormal;
    vUv = aUv;
    vColor = aColor;
    vShadow = uShadowViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uTexture;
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
uniform int uFogExponential;
uniform float uFogDensity;
uniform float uFogStart;
uniform float uFogEnd;
uniform int uHasShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
out vec4 oColor;

float sunVisibility(vec3 normal) {
    if (uHasShadow == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = max(0.006 * (1.0 - dot(normal, -uSunDirection)), 0.002);
    float lit = 0.0;
    for (int x = -1; x <= 1; x += 2)
        for (int y = -1; y <= 1; y += 2)
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 0.75, p.z - bias));
    return lit * 0.25;
}

void main() {
    vec4 base = uColor * vColor * texture(uTexture, vUv);
    vec3 normal = normalize(vNormal);
    vec3 light = uAmbient;
    if (uHasSun != 0)
        light += uSunColor * max(dot(normal, -uSunDirection), 0.0) * sunVisibility(normal);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i] - vWorld;
        float d = length(toLight);
        float reach = clamp(1.0 - d / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * reach * reach * max(dot(normal, toLight / max(d, 1e-4)), 0.0);
    }
    vec3 colour = base.rgb * light;
    float distanceToEye = length(vWorld - uEye);
    float clearness = uFogExponential != 0
        ? exp(-pow(distanceToEye * uFogDensity, 2.0))
        : clamp((uFogEnd - distanceToEye) / (uFogEnd - uFogStart), 0.0, 1.0);
    oColor = vec4(mix(uFogColor, colour, clearness), base.a);
}
)";

const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0); }
)";

const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole viewport; the view ray picks the gradient.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vClip;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vClip = corner * 2.0 - 1.0;
    gl_Position = vec4(vClip, 0.999, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec2 vClip;
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 oColor;
void main() {
    vec4 nearPoint = uInverseViewProjection * vec4(vClip, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(vClip, 1.0, 1.0);
    vec3 ray = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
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

// A soft round puff, so particles need no texture.
const char* const kBillboardFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float alpha = vColor.a * clamp(1.0 - r, 0.0, 1.0);
    if (alpha <= 0.0) discard;
    oColor = vec4(vColor.rgb, alpha);
}
)";

}  // namespace shaders
