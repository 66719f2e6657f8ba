// thicket-bench-raw-gl [--frames N] [--size WxH] [--scale S]: the windowed
// test scene (tests/windowed/assets/scenes/windowed-test.scene.json) drawn
// straight on SDL2 and OpenGL, with no scene, world or renderer: the same
// triangles (the same mesh builders), the same programs (the same shader
// sources and variants), the same passes (the sun's shadow drawn once, as
// the scene stands still; the main and the corner camera; sky, opaque,
// transparent and particles; the off-screen target at the render scale
// stretched onto the window). It prints the median and 99th percentile of a
// frame, to set beside the "render" line of
//   thicket --assets tests/windowed/assets --size WxH --benchmark-frames N
// (scripts/bench-gl-vs-raw.sh runs both side by side).
#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/ColliderShape.h"
#include "platform/windowed/render/MeshData.h"
#include "platform/windowed/render/RenderShaders.h"

namespace {

// Draws a fixed set of meshes with plain OpenGL calls and reports how long a frame takes. main
// opens the window and context, uploads meshes and programs, and fills the shadow map, which the
// frames afterwards only read. Each frame then runs drawCamera twice into one off-screen
// framebuffer, copies the result to the window and swaps. The steps share OpenGL's global state,
// so what one leaves switched on, such as the depth test, the scissor or the depth mask, reaches
// the next; changing their order means checking that state again.
constexpr int kWarmUp = 30;
constexpr Vec3 kZenith{0.30f, 0.52f, 0.72f}, kHorizon{0.70f, 0.80f, 0.74f}, kGround{0.30f, 0.36f, 0.26f};
constexpr Vec3 kAmbient{0.38f, 0.42f, 0.36f};
constexpr int kShadowSize = 1024;
// Half the width of the square the shadow map covers, and its depth along the sun: a box 48 by 48
// by 120 units.
constexpr float kShadowHalf = 24.0f, kShadowDepth = 120.0f;

// The defaults give a 1280x720 window drawn at 640x360. parse overwrites them and checks the
// ranges.
struct Options {
    int frames = 120, width = 1280, height = 720;
    float scale = 0.5f;  // the default quality's render scale (at 720 pixels high)
};

// A shader that fails to compile prints its log and ends the process with code 1, so callers get a
// compiled shader or do not return.
GLuint compile(GLenum stage, const std::string& source) {
    const GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

GLuint program(const std::string& vertex, const std::string& fragment) {
    const GLuint p = glCreateProgram();
    glAttachShader(p, compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(p, compile(GL_FRAGMENT_SHADER, fragment));
    glLinkProgram(p);
    return p;
}

// Both stages get the same feature bits, so that what the vertex stage passes on matches what the
// fragment stage reads.
GLuint variant(unsigned features) {
    return program(shaders::variantSource(shaders::kLitVertex, features), shaders::variantSource(shaders::kLitFragment, features));
}

// count is the number of indices, as glDrawElements wants it, not the number of vertices or
// triangles.
struct Buffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    int count = 0;
};

// The vertex array is bound first because it records the attribute layout and the index buffer
// bound after it. Drawing later needs only the vao and the count.
Buffers upload(const MeshData& d) {
    Buffers b;
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.vertices.size() * sizeof(MeshVertex)), d.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    // Four bytes an index, to match the GL_UNSIGNED_INT that the draw calls pass.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * 4), d.indices.data(), GL_STATIC_DRAW);
    // With a buffer bound to GL_ARRAY_BUFFER, the pointer argument is a byte offset into that
    // buffer, hence the cast. The locations 0 to 3 used below have to agree with the vertex
    // shaders' inputs.
    const auto attribute = [](GLuint i, GLint n, std::size_t offset) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(MeshVertex, position));
    attribute(1, 3, offsetof(MeshVertex, normal));
    attribute(2, 2, offsetof(MeshVertex, uv));
    attribute(3, 4, offsetof(MeshVertex, color));
    b.count = int(d.indices.size());
    // Unbinding keeps a later index buffer binding from being recorded in this mesh's vertex
    // array.
    glBindVertexArray(0);
    return b;
}

// Reads w * h * 4 bytes. No mipmaps are made, so the minifying filter must be set: OpenGL's
// default expects mipmaps and would leave the texture incomplete.
GLuint texture(const unsigned char* rgba, int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return t;
}

// mesh points at a Buffers that main holds and must outlive the Thing. The alpha in color also
// decides whether drawThing culls back faces.
struct Thing {
    Buffers* mesh;
    Mat4 model;
    Color color;
    bool terrain = false;
};

// Matrices are stored column by column: the element at column c, row r is m[c * 4 + r].
Mat4 transposed(const Mat4& a) {
    Mat4 t;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t.m[c * 4 + r] = a.m[r * 4 + c];
    return t;
}

// Maps x and y from -half..half to -1..1, and z from 0..depth to -1..1. With a depth of 120, z 0
// gives -1, z 60 gives 0 and z 120 gives 1. Elements not set here keep the values a new Mat4 has.
Mat4 orthographic(float half, float depth) {
    Mat4 a;
    a.m[0] = a.m[5] = 1.0f / half;
    a.m[10] = 2.0f / depth;
    a.m[14] = -1.0f;
    return a;
}

// Takes the nearest rank from a sorted copy, without interpolating. For 120 frames the median is
// index 0.5 * 119 + 0.5 = 60, and the 99th percentile is 118.31, cut to 118. An empty list gives
// 0, tested before size() - 1 could wrap round.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::size_t(std::clamp(p * double(v.size() - 1) + 0.5, 0.0, double(v.size() - 1)))];
}

// Options come in pairs of name and value. A name without its value makes argc even, which the
// last line refuses. atoi and atof give 0 for text that is no number, and the range checks there
// refuse that too.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view a = argv[i];
        if (a == "--frames") o.frames = std::atoi(argv[i + 1]);
        else if (a == "--scale") o.scale = float(std::atof(argv[i + 1]));
        else if (a == "--size" && std::sscanf(argv[i + 1], "%dx%d", &o.width, &o.height) == 2) continue;
        else return false;
    }
    return argc % 2 == 1 && o.frames > 0 && o.width > 0 && o.height > 0 && o.scale > 0.0f && o.scale <= 1.0f;
}

}  // namespace

// Exits with 2 for a bad command line and 3 when there is no window or context; compile exits with
// 1. The setup order is fixed by OpenGL and SDL: attributes, window, context, GLEW, and only then
// other OpenGL calls.
int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: thicket-bench-raw-gl [--frames N] [--size WxH] [--scale 0..1]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "thicket-bench-raw-gl: %s\n", SDL_GetError());
        return 3;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("raw", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    // Set before glewInit, so that older GLEW versions also load their entry points under a core
    // profile. glewInit in turn needs the context that SDL has just made current.
    glewExperimental = GL_TRUE;
    if (!context || glewInit() != GLEW_OK) {
        std::fprintf(stderr, "thicket-bench-raw-gl: no OpenGL 3.3 context\n");
        return 3;
    }
    // Without this a swap could wait for the display, and the timings would show its refresh rate
    // instead of the work.
    SDL_GL_SetSwapInterval(0);

    // The scene's things, as its file places them.
    HeightGrid grid;
    grid.size = {40, 40};
    grid.height = 2;
    grid.rows = {{0, 0.1f, 0.2f, 0.1f, 0}, {0.1f, 0, 0, 0, 0.2f}, {0.3f, 0, 0, 0, 0.4f}, {0.5f, 0.2f, 0, 0.1f, 0.6f}, {0.8f, 0.5f, 0.3f, 0.4f, 1}};
    // The meshes are uploaded once. The things below hold pointers to these locals, which stay in
    // place until main returns.
    Buffers terrain = upload(meshes::terrain(grid)), box = upload(meshes::box()), sphere = upload(meshes::sphere()),
            capsule = upload(meshes::capsule()), cylinder = upload(meshes::cylinder()), cone = upload(meshes::cone()),
            plane = upload(meshes::plane());
    const auto place = [](Vec3 p, Vec3 euler, Vec3 s) { return trs(p, fromEuler(euler), s); };
    const std::vector<Thing> opaque = {
        {&terrain, place({-20, 0, -10}, {}, {1, 1, 1}), {0.35f, 0.55f, 0.25f, 1}, true},
        {&box, place({-3, 0.6f, 0}, {0, 25, 0}, {1.2f, 1.2f, 1.2f}), {0.75f, 0.5f, 0.25f, 1}},
        {&sphere, place({-1, 0.8f, 1}, {}, {1, 1, 1}), {0.8f, 0.15f, 0.1f, 1}},
        {&capsule, place({1, 1, 2}, {}, {1, 1, 1}), {0.2f, 0.4f, 0.85f, 1}},
        {&cylinder, place({3, 1, 1.5f}, {}, {1, 1, 1}), {0.3f, 0.3f, 0.32f, 1}},
        {&cone, place({4.5f, 0.5f, -0.5f}, {}, {1, 1, 1}), {0.95f, 0.85f, 0.1f, 1}},
        {&box, place({-1.5f, 0.5f, -2}, {}, {1, 1, 1}), {0.6f, 0.6f, 0.2f, 1}},  // the dropped crate, landed
    };
    // Kept out of the opaque list: with alpha 0.6 it has to be blended after the solid things and
    // the sky, and it casts no shadow.
    const Thing pad{&plane, place({0, 0.05f, -3}, {}, {0.3f, 1, 0.3f}), {0.9f, 0.9f, 0.9f, 0.6f}};
    // This is the direction in which the light travels: the shadow camera stands back against it
    // and looks along it.
    const Vec3 sun = normalize(fromEuler({50, 30, 0}) * Vec3{0, 0, 1});
    const Vec3 sunColour{0.9f, 0.855f, 0.765f};
    const Vec3 flash{2.5f, 1.2f, -1}, flashColour{2, 1.2f, 0.4f};
    const float flashRange = 5.0f;

    // Flat textures stand in for the terrain's layers: the same number of look-ups.
    std::vector<unsigned char> grass(64 * 64 * 4, 160), white(4, 255);
    // One layer texture serves three texture units, and blank, a single white pixel, goes on unit
    // 0.
    const GLuint layer = texture(grass.data(), 64, 64), blank = texture(white.data(), 1, 1);

    const unsigned fog = shaders::kFogExponential, shadow = shaders::kShadows, lit = shaders::kPointLights;
    // Three programs from the same sources: terrain, things near the point light, and things out
    // of its reach, which skip the point light code. drawThing picks among them.
    const GLuint terrainProgram = variant(shaders::kTerrain | shadow | lit | fog);
    const GLuint plainProgram = variant(shadow | lit | fog);
    const GLuint plainUnlitProgram = variant(shadow | fog);
    const GLuint depthProgram = program(shaders::variantSource(shaders::kDepthVertex, 0), shaders::variantSource(shaders::kDepthFragment, 0));
    const GLuint skyProgram = program(shaders::kSkyVertex, shaders::kSkyFragment);
    const GLuint billboardProgram = program(shaders::kBillboardVertex, shaders::kBillboardFragment);
    // The sky triangle reads no vertex buffer, but a core profile still refuses to draw without a
    // vertex array bound.
    GLuint emptyVao = 0;
    glGenVertexArrays(1, &emptyVao);

    // The sun's shadow, once: nothing moves.
    GLuint shadowTexture = 0, shadowBuffer = 0;
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // In this mode a lookup returns the result of comparing a reference depth with the stored one,
    // instead of the depth itself, and linear filtering blends neighbouring results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // There is no colour attachment. Without these two calls OpenGL 3.3 would count the
    // framebuffer as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    // The camera stands 60 units back from the origin against the sun, so the origin falls in the
    // middle of the 120 deep box.
    const Mat4 shadowView = orthographic(kShadowHalf, kShadowDepth) * lookAtView(Vec3{0, 0, 0} - sun * (kShadowDepth * 0.5f), lookRotation(sun));
    glViewport(0, 0, kShadowSize, kShadowSize);
    // Stays on for the rest of the run; drawCamera relies on it and does not enable it.
    glEnable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Pushes the stored depths slightly away from the sun, so that lit surfaces do not shadow
    // themselves. It is switched off after the loop, or the camera passes would be shifted as
    // well.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.5f, 8.0f);
    glUseProgram(depthProgram);
    glUniformMatrix4fv(glGetUniformLocation(depthProgram, "uViewProjection"), 1, GL_FALSE, shadowView.m);
    for (const Thing& t : opaque) {
        glUniformMatrix4fv(glGetUniformLocation(depthProgram, "uModel"), 1, GL_FALSE, t.model.m);
        glBindVertexArray(t.mesh->vao);
        glDrawElements(GL_TRIANGLES, t.mesh->count, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);

    // The off-screen target at the render scale.
    const int tw = std::max(1, int(float(o.width) * o.scale)), th = std::max(1, int(float(o.height) * o.scale));
    // Depth is a renderbuffer, since nothing samples it afterwards. The sizes above are at least
    // 1, so a tiny window at a small scale still gets storage.
    GLuint target = 0, colour = 0, depth = 0;
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, tw, th);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, tw, th);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);

    GLuint particles = 0, particleBuffer = 0;
    glGenVertexArrays(1, &particles);
    glGenBuffers(1, &particleBuffer);
    glBindVertexArray(particles);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    // Location 1, the normal, stays disabled, so the puffs can leave their normals empty. The
    // index buffer is missing here because drawCamera attaches a new one for each draw.
    for (GLuint i : {0u, 2u, 3u}) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    glBindVertexArray(0);

    const auto set3 = [](GLuint p, const char* n, Vec3 v) { glUniform3f(glGetUniformLocation(p, n), v.x, v.y, v.z); };
    // Draws one view into the given rectangle of the framebuffer that is bound: solid things, then
    // the sky if asked for, then the pad and the smoke. It leaves the scissor test on, and depth
    // writes on and blending off again.
    const auto drawCamera = [&](Vec3 eye, Vec3 euler, float fov, int x, int y, int w, int h, bool sky) {
        glViewport(x, y, w, h);
        // glClear ignores the viewport but obeys the scissor. With it, the corner camera clears
        // the depth of its own rectangle alone and then draws over the main picture.
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        glClear(GL_DEPTH_BUFFER_BIT);
        const Quat turn = fromEuler(euler);
        const Mat4 view = perspective(fov, float(w) / float(h), 0.3f, 1000.0f) * lookAtView(eye, turn);
        // Uniforms belong to a program, so each of the three needs its own copy. A name that a
        // variant does not have gives location -1, which OpenGL ignores, so one list serves them
        // all.
        for (GLuint p : {terrainProgram, plainProgram, plainUnlitProgram}) {
            glUseProgram(p);
            glUniformMatrix4fv(glGetUniformLocation(p, "uViewProjection"), 1, GL_FALSE, view.m);
            glUniformMatrix4fv(glGetUniformLocation(p, "uShadowViewProjection"), 1, GL_FALSE, shadowView.m);
            set3(p, "uAmbient", kAmbient);
            glUniform1i(glGetUniformLocation(p, "uHasSun"), 1);
            set3(p, "uSunDirection", sun);
            set3(p, "uSunColor", sunColour);
            set3(p, "uEye", eye);
            set3(p, "uFogColor", kHorizon);
            glUniform1f(glGetUniformLocation(p, "uFogDensity"), 0.0075f);
            glUniform1f(glGetUniformLocation(p, "uShadowTexel"), 1.0f / kShadowSize);
            // The numbers are texture units and must match the bindings after this loop: 1 for the
            // shadow map, 2 to 4 for the terrain layers. A sampler that is not set reads unit 0.
            glUniform1i(glGetUniformLocation(p, "uShadowMap"), 1);
            glUniform1i(glGetUniformLocation(p, "uGrass"), 2);
            glUniform1i(glGetUniformLocation(p, "uMud"), 3);
            glUniform1i(glGetUniformLocation(p, "uRock"), 4);
            glUniform1i(glGetUniformLocation(p, "uPointCount"), 1);
            set3(p, "uPointPosition", flash);
            set3(p, "uPointColor", flashColour);
            glUniform1f(glGetUniformLocation(p, "uPointRange"), flashRange);
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        for (int unit = 2; unit <= 4; ++unit) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, layer);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, blank);
        glDisable(GL_BLEND);
        const auto drawThing = [&](const Thing& t) {
            // The point light reaches what stands within its range.
            const Vec3 at = transformPoint(t.model, {});
            // The distance runs from the thing's origin, so 1.5 is added to the range as an
            // allowance for its size. The crate at (-3, 0.6, 0) is about 5.6 from the light, under
            // 6.5, and gets the point light program.
            const GLuint p = t.terrain ? terrainProgram : (distance(at, flash) < flashRange + 1.5f ? plainProgram : plainUnlitProgram);
            glUseProgram(p);
            // The inverse transpose keeps normals at right angles to the surface when a model is
            // scaled unevenly, as the pad is with 0.3, 1, 0.3.
            const Mat4 normals = transposed(inverse(t.model));
            glUniformMatrix4fv(glGetUniformLocation(p, "uModel"), 1, GL_FALSE, t.model.m);
            glUniformMatrix4fv(glGetUniformLocation(p, "uNormalMatrix"), 1, GL_FALSE, normals.m);
            glUniform4f(glGetUniformLocation(p, "uColor"), t.color.r, t.color.g, t.color.b, t.color.a);
            // Solid shapes wind clockwise and show no back faces; see-through ones show both sides.
            if (t.color.a >= 0.999f) {
                glEnable(GL_CULL_FACE);
                glFrontFace(GL_CW);
            } else {
                glDisable(GL_CULL_FACE);
            }
            glBindVertexArray(t.mesh->vao);
            glDrawElements(GL_TRIANGLES, t.mesh->count, GL_UNSIGNED_INT, nullptr);
        };
        for (const Thing& t : opaque) drawThing(t);
        // Drawing solid things leaves culling on; the sky and smoke must not lose triangles to
        // their winding.
        glDisable(GL_CULL_FACE);
        if (sky) {
            // The sky comes after the solid things, so the depth test can spare the pixels they
            // cover. GL_LEQUAL lets a fragment at the far plane pass against the cleared depth of
            // 1, which GL_LESS would reject.
            glDepthMask(GL_FALSE);
            glDepthFunc(GL_LEQUAL);
            glUseProgram(skyProgram);
            const Mat4 back = inverse(view);
            glUniformMatrix4fv(glGetUniformLocation(skyProgram, "uInverseViewProjection"), 1, GL_FALSE, back.m);
            set3(skyProgram, "uZenith", kZenith);
            set3(skyProgram, "uHorizon", kHorizon);
            set3(skyProgram, "uGround", kGround);
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glDepthFunc(GL_LESS);
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended things are still tested against depth but do not write it, so they cannot cut
        // holes in one another. This is set again here because the corner camera skips the sky
        // branch.
        glDepthMask(GL_FALSE);
        drawThing(pad);
        // The smoke: 25 camera-facing puffs above the barrel.
        MeshData quads;
        // The quads are spanned by the camera's own right and up axes, so they face it and have to
        // be rebuilt for each camera.
        const Vec3 right = turn * Vec3{1, 0, 0}, up = turn * Vec3{0, 1, 0};
        for (int i = 0; i < 25; ++i) {
            // The centres form a 5 by 5 grid 0.1 apart around one point. Puff 7 is column 2, row
            // 1, so it moves 0 to the right and 0.1 down. With a half size of 0.28 the puffs
            // overlap heavily.
            const Vec3 c = Vec3{3, 2.4f, 1.5f} + right * (float(i % 5) * 0.1f - 0.2f) + up * (float(i / 5) * 0.1f - 0.2f);
            const Vec3 r = right * 0.28f, u = up * 0.28f;
            // Taken before the four corners are added: for the third puff it is 8, and its two
            // triangles are 8, 9, 10 and 8, 10, 11.
            const auto first = std::uint32_t(quads.vertices.size());
            const Color puff{0.86f, 0.84f, 0.80f, 0.55f};
            quads.vertices.push_back({c - r - u, {}, {0, 0}, puff});
            quads.vertices.push_back({c + r - u, {}, {1, 0}, puff});
            quads.vertices.push_back({c + r + u, {}, {1, 1}, puff});
            quads.vertices.push_back({c - r + u, {}, {0, 1}, puff});
            quads.indices.insert(quads.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
        GLuint indices = 0;
        // Bound before the index buffer, so that the binding below is recorded in this vertex
        // array.
        glBindVertexArray(particles);
        glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
        // Giving the buffer new storage for each draw lets the driver keep the old contents for a
        // draw still under way, instead of waiting for it.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.vertices.size() * sizeof(MeshVertex)), quads.vertices.data(), GL_STREAM_DRAW);
        glGenBuffers(1, &indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quads.indices.size() * 4), quads.indices.data(), GL_STREAM_DRAW);
        glUseProgram(billboardProgram);
        glUniformMatrix4fv(glGetUniformLocation(billboardProgram, "uViewProjection"), 1, GL_FALSE, view.m);
        glDrawElements(GL_TRIANGLES, GLsizei(quads.indices.size()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        glDeleteBuffers(1, &indices);
        // Clearing depth obeys the depth mask, so leaving it off would make the next camera's or
        // frame's clear do nothing.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    };

    std::vector<double> frames;
    // The first 30 frames are drawn like the others but not recorded, so one-time costs at the
    // start stay out of the figures.
    for (int frame = 0; frame < kWarmUp + o.frames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        SDL_Event event;
        // Events are drained and dropped, which keeps the window responsive. The time this takes
        // counts towards the frame.
        while (SDL_PollEvent(&event)) {}
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, tw, th);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawCamera({0, 3, -9}, {12, 0, 0}, 60.0f, 0, 0, tw, th, true);
        // At a 640x360 target this is a 160x90 picture starting at x 480, in the bottom right
        // corner. It must follow the main camera, which would otherwise paint over it.
        drawCamera({0, 30, 0}, {90, 0, 0}, 50.0f, int(float(tw) * 0.75f), 0, tw / 4, th / 4, false);
        // A blit into the window also obeys the scissor, so without this only the corner rectangle
        // would be copied.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Equal widths need no filtering, so GL_NEAREST copies the pixels as they are; otherwise
        // the picture is stretched smoothly.
        glBlitFramebuffer(0, 0, tw, th, 0, 0, o.width, o.height, GL_COLOR_BUFFER_BIT, tw == o.width ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        SDL_GL_SwapWindow(window);
        if (frame >= kWarmUp) frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("raw GL scene, %dx%d at render scale %.2f, %d frames on %s\n", o.width, o.height, double(o.scale), o.frames,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("%-18s %10s %10s\n", "per frame (ms)", "median", "p99");
    std::printf("%-18s %10.3f %10.3f\n", "render", percentile(frames, 0.5), percentile(frames, 0.99));
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
