#include "platform/windowed/render/SceneRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/ModelFile.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/components/Camera.h"
#include "platform/components/Light.h"
#include "platform/components/MeshFilter.h"
#include "platform/components/ParticleEmitter.h"
#include "platform/components/Renderer.h"
#include "platform/core/World.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/windowed/render/GlProgram.h"
#include "platform/windowed/render/GpuMesh.h"
#include "platform/windowed/render/GpuModel.h"
#include "platform/windowed/render/RenderShaders.h"
#include "platform/windowed/render/ShadowMap.h"
#include "platform/windowed/render/TextureCache.h"
#include "platform/base/FaceLog.h"

namespace {

constexpr const char* kTerrainMesh = "terrain";
constexpr const char* kFallbackMesh = "box";
// Sky, ambient light and fog: the same for every scene, a humid jungle haze.
constexpr Vec3 kZenith{0.30f, 0.52f, 0.72f};
constexpr Vec3 kHorizon{0.70f, 0.80f, 0.74f};
constexpr Vec3 kGround{0.30f, 0.36f, 0.26f};
constexpr Vec3 kAmbient{0.38f, 0.42f, 0.36f};
constexpr float kFogDensity = 0.0075f;
constexpr float kFogStart = 40.0f;
constexpr float kFogEnd = 300.0f;
// The terrain's splat layers, and the texture units they sit on.
constexpr const char* kGrassLayer = "textures/terrain_grass.png";
constexpr const char* kMudLayer = "textures/terrain_mud.png";
constexpr const char* kRockLayer = "textures/terrain_rock.png";
constexpr int kGrassUnit = 2, kMudUnit = 3, kRockUnit = 4;
constexpr const char* kParticleTexture = "textures/smoke.png";
// Things are left out beyond this many metres per metre of their size.
constexpr float kFarestPerMetre = 90.0f;
// Copies of one mesh with one look are drawn in one call from this many on.
constexpr std::size_t kInstancedFrom = 2;
constexpr float kShadowRadius = 40.0f;
constexpr int kShadowTextureUnit = 1;
constexpr float kShadowSlopeOffset = 2.5f, kShadowConstantOffset = 8.0f;
// Drawn per emitter at most; particles beyond that add nothing visible.
constexpr int kMaxBillboardsPerEmitter = 64;
constexpr Color kParticleColour{0.86f, 0.84f, 0.80f, 0.55f};
constexpr float kOpaqueAlpha = 0.999f;

Mat4 transpose(const Mat4& a) {
    Mat4 t;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t.m[c * 4 + r] = a.m[r * 4 + c];
    return t;
}

Vec3 rgb(Color c, float intensity) { return {c.r * intensity, c.g * intensity, c.b * intensity}; }

// A repeatable 0..1 value per particle, so billboards do not flicker between frames.
float hash01(std::uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return float(n & 0xffffu) / 65535.0f;
}

struct DrawItem {
    const GpuMesh* mesh = nullptr;
    Mat4 model;
    Mat4 normalMatrix;
    Color color;
    unsigned texture = 0;
    Vec3 position;
    Vec3 centre;               // of the bounding sphere, in the world
    float radius = 0.0f;       // 0: never culled (terrain, code meshes)
    float alphaCutoff = 0.0f;  // foliage: fragments under it are dropped
    int palette = -1;          // skinned: the joint matrices of this frame
    bool terrain = false;

    // Items that may share one instanced draw.
    bool batchesWith(const DrawItem& o) const {
        return palette < 0 && o.palette < 0 && !terrain && !o.terrain && mesh == o.mesh && texture == o.texture &&
               color == o.color && alphaCutoff == o.alphaCutoff;
    }
};

// The six planes of a view-projection, each as (normal, distance) facing in.
struct Frustum {
    Vec4 planes[6];

    explicit Frustum(const Mat4& m) {
        auto row = [&](int r) { return Vec4{m.m[r], m.m[4 + r], m.m[8 + r], m.m[12 + r]}; };
        const Vec4 x = row(0), y = row(1), z = row(2), w = row(3);
        const Vec4 all[6] = {w + x, w - x, w + y, w - y, w + z, w - z};
        for (int i = 0; i < 6; ++i) {
            const float n = length(Vec3{all[i].x, all[i].y, all[i].z});
            planes[i] = n > 0.0f ? all[i] / n : all[i];
        }
    }
    bool sees(Vec3 c, float r) const {
        if (r <= 0.0f) return true;
        for (const Vec4& p : planes)
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
        return true;
    }
};

// A sphere around a transformed box: its centre moved, its radius scaled by the largest axis.
void boundItem(DrawItem& item, Vec3 min, Vec3 max) {
    item.centre = transformPoint(item.model, (min + max) * 0.5f);
    const float scale = std::max({length(transformVector(item.model, {1, 0, 0})), length(transformVector(item.model, {0, 1, 0})),
                                  length(transformVector(item.model, {0, 0, 1}))});
    item.radius = std::max(length(max - min) * 0.5f * scale, 0.01f);
}

bool batchOrder(const DrawItem& a, const DrawItem& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.texture != b.texture) return a.texture < b.texture;
    return a.alphaCutoff < b.alphaCutoff;
}

struct PointLight {
    Vec3 position;
    Vec3 colour;
    float range;
};

struct Lights {
    bool hasSun = false;
    Vec3 sunDirection{0, -1, 0};
    Vec3 sunColour;
    std::vector<PointLight> points;
};

// A mesh cache entry that code or a terrain keeps changing.
struct LiveMesh {
    GpuMesh mesh;
    std::uint64_t version = 0;
    bool seen = false;
};

}  // namespace

struct SceneRenderer::State {
    RenderQuality quality;
    Stats stats;
    GlProgram lit{"lit", shaders::kLitVertex, shaders::kLitFragment};
    GlProgram depth{"depth", shaders::kDepthVertex, shaders::kDepthFragment};
    GlProgram sky{"sky", shaders::kSkyVertex, shaders::kSkyFragment};
    GlProgram billboard{"billboard", shaders::kBillboardVertex, shaders::kBillboardFragment};
    unsigned emptyVertexArray = 0;
    ShadowMap shadow;
    std::map<std::string, GpuMesh, std::less<>> shapes;
    GpuModelCache models;
    std::vector<std::vector<Mat4>> palettes;
    std::vector<Mat4> instanceMatrices;
    std::map<const void*, LiveMesh> live;
    std::set<std::string, std::less<>> unknownMeshesReported;
    std::map<const Camera*, int> renderRequests;
    GpuMesh particles;
    std::vector<DrawItem> opaque, transparent;

    State() { glGenVertexArrays(1, &emptyVertexArray); }
    ~State() { glDeleteVertexArrays(1, &emptyVertexArray); }

    const GpuMesh& shape(std::string_view name);
    const GpuMesh* liveMesh(const void* key, std::uint64_t version, const std::function<MeshData()>& build);
    const GpuMesh* meshFor(const Renderer& renderer);
    bool collectModel(const Renderer& renderer);
    void collectItems();
    std::vector<Camera*> camerasInDepthOrder();
    Lights collectLights() const;
    void drawShadow(const Lights& lights, Vec3 around);
    void drawCamera(const Camera& camera, const Lights& lights, bool first, int width, int height, float scale,
                    const Mat4& shadowViewProjection);
    void drawSky(const Mat4& viewProjection);
    void setLights(const Lights& lights, Vec3 eye, const Mat4& shadowViewProjection);
    void drawItems(const std::vector<DrawItem>& items);
    // In the frustum, and not so far that it would cover under a few pixels (grass, pebbles).
    std::vector<DrawItem> visible(const std::vector<DrawItem>& items, const Frustum& frustum, Vec3 eye) const;
    void drawItemsWith(GlProgram& program, const std::vector<DrawItem>& items, bool countStats);
    void drawParticles(const Camera& camera, const Mat4& viewProjection);
    void forgetUnseenMeshes();
};

SceneRenderer::SceneRenderer() : state_(std::make_unique<State>()) {}
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::release() { state_.reset(); }

void SceneRenderer::setQuality(const RenderQuality& quality) {
    if (state_) state_->quality = quality;
}

const SceneRenderer::Stats& SceneRenderer::stats() const {
    static const Stats none;
    return state_ ? state_->stats : none;
}

void SceneRenderer::draw(int width, int height, float scale) {
    if (!state_) return;
    State& s = *state_;
    s.stats = {};
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The shadow pass binds its own buffer; the cameras draw into the caller's.
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    s.collectItems();
    const Lights lights = s.collectLights();
    const std::vector<Camera*> cameras = s.camerasInDepthOrder();
    Mat4 shadowViewProjection;
    const bool shadows = lights.hasSun && s.quality.shadowMapSize > 0 && !cameras.empty();
    if (shadows) {
        const Camera* main = Camera::main() ? Camera::main() : cameras.front();
        const Vec3 around = main->object().position() + main->object().forward() * (kShadowRadius * 0.5f);
        shadowViewProjection = ShadowMap::viewProjection(lights.sunDirection, around, kShadowRadius);
        s.drawShadow(lights, around);
    }
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
        s.drawCamera(*cameras[i], lights, i == 0, width, height, scale,
                     shadows ? shadowViewProjection : Mat4{});
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    s.forgetUnseenMeshes();
}

// ---------------------------------------------------------------- meshes

const GpuMesh& SceneRenderer::State::shape(std::string_view name) {
    auto it = shapes.find(name);
    if (it == shapes.end()) it = shapes.emplace(std::string(name), GpuMesh(*meshes::builtIn(name))).first;
    return it->second;
}

const GpuMesh* SceneRenderer::State::liveMesh(const void* key, std::uint64_t version,
                                              const std::function<MeshData()>& build) {
    auto [it, added] = live.try_emplace(key);
    LiveMesh& entry = it->second;
    if (added || entry.version != version) {
        entry.mesh.upload(build());
        entry.version = version;
    }
    entry.seen = true;
    return &entry.mesh;
}

// Code-written meshes first (skid marks), then the terrain, then the named shapes.
const GpuMesh* SceneRenderer::State::meshFor(const Renderer& renderer) {
    const SceneObject& o = renderer.object();
    if (const MeshFilter* filter = o.get<MeshFilter>(); filter && filter->mesh().triangleCount() > 0)
        return liveMesh(filter, filter->mesh().version(), [filter] { return meshes::fromMesh(filter->mesh()); });
    if (renderer.mesh == kTerrainMesh) {
        const TerrainCollider* terrain = o.get<TerrainCollider>();
        const HeightGrid* grid = terrain ? terrain->heights() : nullptr;
        if (!grid) return nullptr;
        return liveMesh(grid, 0, [grid] { return meshes::terrain(*grid); });
    }
    if (meshes::isBuiltIn(renderer.mesh)) return &shape(renderer.mesh);
    // A model file that could not be read: the game logged why at load.
    if (renderer.model) return &shape(kFallbackMesh);
    if (unknownMeshesReported.insert(renderer.mesh).second)
        FaceLog::error("renderer on \"" + o.name() + "\": unknown mesh \"" + renderer.mesh +
                              "\" (expected box, sphere, capsule, cylinder, cone, plane or terrain); drawn as a box");
    return &shape(kFallbackMesh);
}

void SceneRenderer::State::forgetUnseenMeshes() {
    std::erase_if(live, [](auto& entry) { return !entry.second.seen; });
    for (auto& [key, entry] : live) entry.seen = false;
}

// Every mesh node of a model file, posed by the clips its object's
// animation player plays; skinned meshes get this frame's joint matrices.
bool SceneRenderer::State::collectModel(const Renderer& r) {
    const Model& model = *r.model;
    if (model.meshes.empty()) return false;
    const GpuModel& gpu = models.get(r.model);
    const AnimationPlayer* player = r.object().get<AnimationPlayer>();
    std::vector<ModelClipSample> samples;
    if (player)
        for (const ModelClipSample& s : player->modelSamples())
            if (player->model() == r.model) samples.push_back(s);
    const std::vector<Mat4> posed = samples.empty() ? std::vector<Mat4>{} : nodeMatrices(model, sampleModelPose(model, samples));
    const std::vector<Mat4>& nodes = samples.empty() ? gpu.rest : posed;
    const Mat4 object = r.object().localToWorld();
    const unsigned ownTexture = TextureCache::instance().glTexture(r.texture.get());
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        const ModelNode& node = model.nodes[n];
        if (node.mesh < 0) continue;
        int palette = -1;
        if (node.skin >= 0) {
            const ModelSkin& skin = model.skins[std::size_t(node.skin)];
            std::vector<Mat4> joints(skin.joints.size());
            for (std::size_t j = 0; j < skin.joints.size(); ++j)
                joints[j] = nodes[std::size_t(skin.joints[j])] * skin.inverseBind[j];
            palettes.push_back(std::move(joints));
            palette = int(palettes.size()) - 1;
        }
        const Mat4 world = node.skin >= 0 ? object : object * nodes[n];
        for (const GpuPrimitive& p : gpu.meshes[std::size_t(node.mesh)]) {
            DrawItem item;
            item.mesh = &p.mesh;
            item.model = world;
            item.normalMatrix = transpose(inverse(world));
            item.color = r.color;
            item.position = r.object().position();
            item.palette = palette;
            // The whole model's bounds (in the object's space), padded for limbs that a clip swings out.
            item.model = object;
            boundItem(item, model.boundsMin - Vec3{0.5f, 0.5f, 0.5f}, model.boundsMax + Vec3{0.5f, 0.5f, 0.5f});
            item.model = world;
            unsigned texture = ownTexture;
            if (p.material >= 0) {
                const ModelMaterial& m = model.materials[std::size_t(p.material)];
                item.color = {r.color.r * m.baseColor.r, r.color.g * m.baseColor.g, r.color.b * m.baseColor.b,
                              r.color.a * m.baseColor.a};
                if (!m.texture.empty()) texture = TextureCache::instance().glTextureFile(m.texture);
                if (m.alphaTest) item.alphaCutoff = m.alphaCutoff;
            }
            item.texture = texture ? texture : TextureCache::instance().white();
            (item.color.a < kOpaqueAlpha && item.alphaCutoff == 0.0f ? transparent : opaque).push_back(item);
        }
    }
    return true;
}

void SceneRenderer::State::collectItems() {
    opaque.clear();
    transparent.clear();
    palettes.clear();
    for (Renderer* r : World::get().findAllComponents<Renderer>()) {
        if (r->model && collectModel(*r)) continue;
        const GpuMesh* mesh = meshFor(*r);
        if (!mesh) continue;
        DrawItem item;
        item.mesh = mesh;
        item.model = r->object().localToWorld();
        item.normalMatrix = transpose(inverse(item.model));
        item.color = r->color;
        const unsigned texture = TextureCache::instance().glTexture(r->texture.get());
        item.texture = texture ? texture : TextureCache::instance().white();
        item.position = r->object().position();
        item.terrain = r->mesh == kTerrainMesh;
        // The built-in shapes fit in a 10 m box (the plane); everything else is never culled.
        if (meshes::isBuiltIn(r->mesh) || mesh == &shape(kFallbackMesh)) boundItem(item, {-5, -1, -5}, {5, 1, 5});
        (r->color.a < kOpaqueAlpha ? transparent : opaque).push_back(item);
    }
    // Alike items side by side, so that each run is one instanced draw.
    std::stable_sort(opaque.begin(), opaque.end(), batchOrder);
}

// ---------------------------------------------------------------- cameras and lights

std::vector<Camera*> SceneRenderer::State::camerasInDepthOrder() {
    std::vector<Camera*> cameras;
    std::map<const Camera*, int> requests;
    for (SceneObject* o : World::get().objectsInOrder()) {
        if (!o->activeInHierarchy()) continue;
        for (Camera* camera : o->getAll<Camera>()) {
            requests[camera] = camera->renderCount();
            auto before = renderRequests.find(camera);
            const bool askedToRender = before != renderRequests.end() && before->second != camera->renderCount();
            if (camera->enabled() || askedToRender) cameras.push_back(camera);
        }
    }
    renderRequests = std::move(requests);
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

Lights SceneRenderer::State::collectLights() const {
    Lights lights;
    for (Light* light : World::get().findAllComponents<Light>()) {
        if (light->kind == LightKind::Sun) {
            if (lights.hasSun) continue;
            lights.hasSun = true;
            lights.sunDirection = normalize(light->object().forward());
            lights.sunColour = rgb(light->color, light->intensity);
        } else {
            lights.points.push_back({light->object().position(), rgb(light->color, light->intensity), light->range});
        }
    }
    return lights;
}

// ---------------------------------------------------------------- passes

void SceneRenderer::State::drawShadow(const Lights& lights, Vec3 around) {
    shadow.begin(quality.shadowMapSize);
    // Pushed back a little, so that lit surfaces do not shadow themselves in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kShadowSlopeOffset, kShadowConstantOffset);
    depth.use();
    depth.set("uViewProjection", ShadowMap::viewProjection(lights.sunDirection, around, kShadowRadius));
    depth.set("uTexture", 0);
    drawItemsWith(depth, visible(opaque, Frustum(ShadowMap::viewProjection(lights.sunDirection, around, kShadowRadius)), around), false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadow.end();
}

void SceneRenderer::State::drawCamera(const Camera& camera, const Lights& lights, bool first, int width, int height,
                                      float scale, const Mat4& shadowViewProjection) {
    const Rect px = camera.pixelRect();
    const int x = std::max(0, int(px.x * scale)), y = std::max(0, int(px.y * scale));
    const int w = std::min(width - x, int(px.width * scale)), h = std::min(height - y, int(px.height * scale));
    if (w <= 0 || h <= 0) return;
    ++stats.cameras;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    const SceneObject& eye = camera.object();
    const Mat4 viewProjection =
        perspective(camera.fieldOfView, float(w) / float(h), camera.near, camera.far) * lookAtView(eye.position(), eye.rotation());
    // A camera in part of the screen (the minimap) fills its own rectangle, so
    // that where it sees nothing the view below does not show through.
    const bool partOfScreen = w < width || h < height;
    if (first || partOfScreen) drawSky(viewProjection);
    glClear(GL_DEPTH_BUFFER_BIT);

    lit.use();
    lit.set("uViewProjection", viewProjection);
    setLights(lights, eye.position(), shadowViewProjection);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    const Frustum frustum(viewProjection);
    drawItems(visible(opaque, frustum, eye.position()));

    std::vector<DrawItem> backToFront = visible(transparent, frustum, eye.position());
    const Vec3 from = eye.position();
    std::sort(backToFront.begin(), backToFront.end(), [from](const DrawItem& a, const DrawItem& b) {
        return distance(a.position, from) > distance(b.position, from);
    });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(backToFront);
    drawParticles(camera, viewProjection);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::State::drawSky(const Mat4& viewProjection) {
    glDisable(GL_DEPTH_TEST);
    sky.use();
    sky.set("uInverseViewProjection", inverse(viewProjection));
    sky.set("uZenith", kZenith);
    sky.set("uHorizon", kHorizon);
    sky.set("uGround", kGround);
    glBindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    ++stats.drawCalls;
}

// The nearest point lights win when a scene has more than the shader takes.
void SceneRenderer::State::setLights(const Lights& lights, Vec3 eye, const Mat4& shadowViewProjection) {
    lit.set("uAmbient", kAmbient);
    lit.set("uHasSun", lights.hasSun ? 1 : 0);
    lit.set("uSunDirection", lights.sunDirection);
    lit.set("uSunColor", lights.sunColour);
    std::vector<PointLight> points = lights.points;
    std::sort(points.begin(), points.end(), [eye](const PointLight& a, const PointLight& b) {
        return distance(a.position, eye) < distance(b.position, eye);
    });
    const int count = std::min<int>(int(points.size()), shaders::kMaxPointLights);
    std::vector<Vec3> positions, colours;
    std::vector<float> ranges;
    for (int i = 0; i < count; ++i) {
        positions.push_back(points[std::size_t(i)].position);
        colours.push_back(points[std::size_t(i)].colour);
        ranges.push_back(std::max(points[std::size_t(i)].range, 0.01f));
    }
    lit.set("uPointCount", count);
    lit.setArray("uPointPosition", positions.data(), count);
    lit.setArray("uPointColor", colours.data(), count);
    lit.setArray("uPointRange", ranges.data(), count);
    lit.set("uEye", eye);
    lit.set("uFogColor", kHorizon);
    lit.set("uFogExponential", quality.fog == FogDetail::Exponential ? 1 : 0);
    lit.set("uFogDensity", kFogDensity);
    lit.set("uFogStart", kFogStart);
    lit.set("uFogEnd", kFogEnd);
    const bool shadows = lights.hasSun && quality.shadowMapSize > 0 && shadow.size() > 0;
    lit.set("uHasShadow", shadows ? 1 : 0);
    lit.set("uShadowViewProjection", shadowViewProjection);
    lit.set("uShadowTexel", shadows ? 1.0f / float(shadow.size()) : 0.0f);
    lit.set("uTexture", 0);
    lit.set("uShadowMap", kShadowTextureUnit);
    glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadow.depthTexture() : 0);
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::State::drawItems(const std::vector<DrawItem>& items) {
    lit.set("uGrass", kGrassUnit);
    lit.set("uMud", kMudUnit);
    lit.set("uRock", kRockUnit);
    const std::pair<int, const char*> layers[] = {{kGrassUnit, kGrassLayer}, {kMudUnit, kMudLayer}, {kRockUnit, kRockLayer}};
    for (const auto& [unit, path] : layers) {
        const unsigned texture = TextureCache::instance().glTextureFile(path);
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, texture ? texture : TextureCache::instance().white());
    }
    glActiveTexture(GL_TEXTURE0);
    drawItemsWith(lit, items, true);
}

std::vector<DrawItem> SceneRenderer::State::visible(const std::vector<DrawItem>& items, const Frustum& frustum,
                                                    Vec3 eye) const {
    std::vector<DrawItem> seen;
    seen.reserve(items.size());
    for (const DrawItem& item : items) {
        if (!frustum.sees(item.centre, item.radius)) continue;
        if (item.radius > 0.0f && distance(item.centre, eye) > item.radius * kFarestPerMetre) continue;
        seen.push_back(item);
    }
    return seen;
}

// Runs of alike items go out as one instanced draw; skinned items and the
// terrain one by one.
void SceneRenderer::State::drawItemsWith(GlProgram& program, const std::vector<DrawItem>& items, bool countStats) {
    program.set("uInstanced", 0);
    program.set("uSkinned", 0);
    for (std::size_t i = 0; i < items.size();) {
        const DrawItem& item = items[i];
        std::size_t end = i + 1;
        while (end < items.size() && item.batchesWith(items[end])) ++end;
        program.set("uColor", item.color);
        program.set("uAlphaCutoff", item.alphaCutoff);
        program.set("uTerrain", item.terrain ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, item.texture);
        if (end - i >= kInstancedFrom) {
            instanceMatrices.clear();
            for (std::size_t k = i; k < end; ++k) instanceMatrices.push_back(items[k].model);
            program.set("uInstanced", 1);
            item.mesh->drawInstanced(instanceMatrices.data(), int(instanceMatrices.size()));
            program.set("uInstanced", 0);
        } else {
            program.set("uModel", item.model);
            program.set("uNormalMatrix", item.normalMatrix);
            if (item.palette >= 0) {
                const std::vector<Mat4>& joints = palettes[std::size_t(item.palette)];
                program.set("uSkinned", 1);
                program.setArray("uJoints[0]", joints.data(), std::min<int>(int(joints.size()), kMaxJoints));
            }
            item.mesh->draw();
            if (item.palette >= 0) program.set("uSkinned", 0);
        }
        if (countStats) {
            ++stats.drawCalls;
            stats.triangles += item.mesh->triangleCount() * int(end - i);
        }
        i = end;
    }
}

// Camera-facing quads around each emitter; the emitter keeps only how many
// particles live and how large they may be.
void SceneRenderer::State::drawParticles(const Camera& camera, const Mat4& viewProjection) {
    MeshData quads;
    const Vec3 right = camera.object().right(), up = camera.object().up();
    for (ParticleEmitter* emitter : World::get().findAllComponents<ParticleEmitter>()) {
        const int count = std::min(emitter->liveParticles(), kMaxBillboardsPerEmitter);
        const Vec3 at = emitter->object().position();
        for (int i = 0; i < count; ++i) {
            const auto seed = std::uint32_t(i * 3 + 1);
            const float size = emitter->minSize + (emitter->maxSize - emitter->minSize) * hash01(seed);
            const Vec3 centre = at + right * ((hash01(seed + 1) - 0.5f) * size) + up * ((hash01(seed + 2) - 0.5f) * size);
            const Vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
            const auto first = std::uint32_t(quads.vertices.size());
            quads.vertices.push_back({centre - r - u, {}, {0, 0}, kParticleColour});
            quads.vertices.push_back({centre + r - u, {}, {1, 0}, kParticleColour});
            quads.vertices.push_back({centre + r + u, {}, {1, 1}, kParticleColour});
            quads.vertices.push_back({centre - r + u, {}, {0, 1}, kParticleColour});
            quads.indices.insert(quads.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    }
    if (quads.indices.empty()) return;
    particles.upload(quads);
    billboard.use();
    billboard.set("uViewProjection", viewProjection);
    billboard.set("uTexture", 0);
    const unsigned puff = TextureCache::instance().glTextureFile(kParticleTexture);
    glBindTexture(GL_TEXTURE_2D, puff ? puff : TextureCache::instance().white());
    particles.draw();
    ++stats.drawCalls;
    stats.triangles += particles.triangleCount();
}
