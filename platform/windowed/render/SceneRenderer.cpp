#include "platform/windowed/render/SceneRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/ModelFile.h"
#include "platform/core/Assets.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/components/Camera.h"
#include "platform/components/Light.h"
#include "platform/components/MeshFilter.h"
#include "platform/components/ParticleEmitter.h"
#include "platform/components/Renderer.h"
#include "platform/core/World.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/windowed/ComponentsOfKind.h"
#include "platform/windowed/render/FrameTarget.h"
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
// exp(-x^2) is under 1/255 from x = 2.36 on: the exponential fog is whole there.
constexpr float kFogHidesAt = 2.36f;
// The terrain's splat layers, and the texture units they sit on.
constexpr const char* kGrassLayer = "textures/terrain_grass.png";
constexpr const char* kMudLayer = "textures/terrain_mud.png";
constexpr const char* kRockLayer = "textures/terrain_rock.png";
constexpr int kGrassUnit = 2, kMudUnit = 3, kRockUnit = 4;
constexpr const char* kParticleTexture = "textures/smoke.png";
// Copies of one mesh with one look are drawn in one call from this many on.
constexpr std::size_t kInstancedFrom = 2;
constexpr int kShadowTextureUnit = 1;
constexpr float kShadowSlopeOffset = 2.5f, kShadowConstantOffset = 8.0f;
// The shadow's square is fitted to the view with this much room to spare, so
// that the view can move a while before it is drawn again.
constexpr float kShadowMargin = 0.35f;
// Texels around a moving caster's bounds that its shadow may still touch (the filter, the offset).
constexpr float kShadowTexelsSpare = 2.0f;
// Casters up to this many metres towards the sun from the view still shadow it.
constexpr float kCasterReach = 40.0f;
// A square this much larger than the view needs is fitted again, for resolution.
constexpr float kShadowRefitBelow = 0.45f;
// An object that has not moved for this many frames counts as still: it goes
// into the cached part of the shadow.
constexpr int kStillAfterFrames = 8;
// Grass and bushes: models with cut-out foliage, under this size.
constexpr float kUndergrowthRadius = 2.0f;
// Undergrowth is drawn whole up to this share of its distance, and thinned beyond.
constexpr float kUndergrowthWhole = 0.5f;
// A plant's far model sits beside its file: "models/palm.glb", "models/palm_far.glb".
constexpr const char* kFarModelSuffix = "_far";
// Drawn per emitter at most; particles beyond that add nothing visible.
constexpr int kMaxBillboardsPerEmitter = 64;
constexpr Color kParticleColour{0.86f, 0.84f, 0.80f, 0.55f};
constexpr float kOpaqueAlpha = 0.999f;
constexpr int kWorldGroup = 0;
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
// Casters are kept in the shadow down to a smaller size than things in view:
// their shadow falls far larger than their own image on the ground.
constexpr float kShadowDetail = 4.0f;

Mat4 transpose(const Mat4& a) {
    Mat4 t;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) t.m[c * 4 + r] = a.m[r * 4 + c];
    return t;
}

bool sameMatrix(const Mat4& a, const Mat4& b) { return std::equal(std::begin(a.m), std::end(a.m), std::begin(b.m)); }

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

// A repeatable 0..1 value per place, so that thinned undergrowth keeps the same plants.
float placeHash01(Vec3 p) {
    const auto cell = [](float v) { return std::uint32_t(std::int32_t(std::floor(v * 4.0f))); };
    return hash01(cell(p.x) * 73856093u ^ cell(p.y) * 19349663u ^ cell(p.z) * 83492791u);
}

// Which of a model's two versions an item belongs to: drawn near, or far.
enum class Detail : std::uint8_t { Always, Near, Far };

// The point lights that reach one object, nearest to the eye first.
struct LightSet {
    std::array<std::uint8_t, shaders::kMaxPointLights> index{};
    std::uint8_t count = 0;
    bool operator==(const LightSet& o) const {
        return count == o.count && std::equal(index.begin(), index.begin() + count, o.index.begin());
    }
};

struct DrawItem {
    const GpuMesh* mesh = nullptr;
    Mat4 model;
    Mat4 normalMatrix;
    Color color;
    unsigned texture = 0;
    Vec3 position;
    Vec3 centre;               // of the bounding sphere, in the world
    float radius = 0.0f;       // 0: never culled (code meshes)
    float alphaCutoff = 0.0f;  // foliage: fragments under it are dropped
    int palette = -1;          // skinned: the joint matrices of this frame
    bool terrain = false;
    float away = 0.0f;         // terrain: metres from the main view's eye
    bool textured = false;     // a texture of its own, not the white one
    bool undergrowth = false;  // grass and bushes: thinned and cut short by the quality
    bool plant = false;        // of a model with foliage cards
    bool mirrored = false;     // placed by a matrix that turns it inside out: its faces wind the other way
    float thinning = 0.0f;     // 0..1 by place: the plants above the quality's share go first
    bool still = false;        // has not moved for a while: drawn into the cached shadow
    Detail detail = Detail::Always;  // a plant's near or far version, chosen by distance
    int group = kWorldGroup;   // the overlay camera it belongs to, or the world
    LightSet lights;
    unsigned features = 0;     // the lit program's variant, instancing aside

    // Items that may share one instanced draw.
    bool batchesWith(const DrawItem& o) const {
        return palette < 0 && o.palette < 0 && !terrain && !o.terrain && mesh == o.mesh && texture == o.texture &&
               color == o.color && alphaCutoff == o.alphaCutoff && features == o.features && lights == o.lights &&
               mirrored == o.mirrored;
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

// Solid shapes are closed and wind clockwise seen from outside, so their
// back faces are never seen: skipping them halves what the rasteriser fills.
// Foliage cards are seen from both sides, and see-through things show their far side.
void cullBackFaces(const DrawItem& item) {
    if (item.alphaCutoff > 0.0f || item.color.a < kOpaqueAlpha) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glFrontFace(item.mirrored ? GL_CCW : GL_CW);
}

bool turnsInsideOut(const Mat4& m) {
    const Vec3 x = transformVector(m, {1, 0, 0}), y = transformVector(m, {0, 1, 0}), z = transformVector(m, {0, 0, 1});
    return dot(cross(x, y), z) < 0.0f;
}

// A sphere around a transformed box: its centre moved, its radius scaled by the largest axis.
void boundItem(DrawItem& item, Vec3 min, Vec3 max) {
    item.centre = transformPoint(item.model, (min + max) * 0.5f);
    const float scale = std::max({length(transformVector(item.model, {1, 0, 0})), length(transformVector(item.model, {0, 1, 0})),
                                  length(transformVector(item.model, {0, 0, 1}))});
    item.radius = std::max(length(max - min) * 0.5f * scale, 0.01f);
}

// The terrain first, nearest tiles first: it hides much of what stands behind
// its hills, and the depth test then spares those pixels. Then one program
// after another, and alike meshes side by side.
bool batchOrder(const DrawItem& a, const DrawItem& b) {
    if (a.terrain != b.terrain) return a.terrain;
    if (a.terrain) return a.away < b.away;
    if (a.features != b.features) return a.features < b.features;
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

void bounds(const MeshData& data, Vec3& min, Vec3& max) {
    min = max = data.vertices.empty() ? Vec3{} : data.vertices.front().position;
    for (const MeshVertex& v : data.vertices) {
        min = minv(min, v.position);
        max = maxv(max, v.position);
    }
}

// A built-in shape and its bounds.
struct Shape {
    GpuMesh mesh;
    Vec3 min, max;
};

// A mesh cache entry that code or a terrain keeps changing, with its bounds.
struct LiveMesh {
    GpuMesh mesh;
    std::uint64_t version = 0;
    Vec3 min, max;
    bool seen = false;
};

// A software rasteriser starts filling what it was given only when the work is
// flushed; every this many triangles it is, so that its threads fill while the
// next draws are set up.
constexpr int kFlushEvery = 10000;

// A terrain cut into square tiles of this many cells a side, each culled on
// its own and drawn coarser further away: only what the view needs is set up.
constexpr int kTerrainTileCells = 16;
// A tile's coarser versions: every 2nd, then every 4th point, from these distances (metres, to its bounds).
constexpr int kTerrainDetails = 3;
constexpr float kTerrainCoarserFrom[kTerrainDetails] = {0.0f, 30.0f, 70.0f};
// Tiles of different coarseness may not meet exactly: each hangs a skirt this deep along its edges.
constexpr float kTerrainSkirt = 1.5f;

struct TerrainTile {
    std::array<GpuMesh, kTerrainDetails> detail;
    Vec3 min, max;
};

struct TerrainTiles {
    std::vector<TerrainTile> tiles;
    bool seen = false;
};

// What a renderer looked like last frame: its placement, and for how long it has kept it.
struct Placement {
    Mat4 model;
    Mat4 normalMatrix;
    int stillFrames = 0;
    bool animated = false;  // its model plays clips: never still
    std::uint64_t seenInFrame = 0;
    // Its object's mesh filter and animation player, looked for again when any object's components change.
    const MeshFilter* filter = nullptr;
    const AnimationPlayer* player = nullptr;
    std::uint64_t componentsAt = ~std::uint64_t(0);
    std::array<std::uint64_t, 3> poseKey{};  // the counters its matrix was last compared at
    // A model without an animation player that kept its place and look draws what it drew last frame.
    struct Kept {
        std::shared_ptr<const Model> model;  // held, so that its address stays its own
        TextureRef texture;
        Color color;
        int group = 0;
        std::vector<DrawItem> items;
    };
    std::unique_ptr<Kept> kept;
};

// The square of the sun's view the cached shadow covers, in the sun's axes.
struct ShadowRegion {
    Vec3 centre;  // in the sun's axes
    float halfSize = 0.0f, depth = 0.0f;
    Vec3 sunDirection;
    int size = 0;
    bool valid = false;
};

// A camera in part of the screen: its still part drawn once, and a copy of
// it each frame for what moves to be drawn over.
struct ViewCache {
    FrameTarget still, live;
    Mat4 view;
    Vec3 eye;
    std::uint64_t stillVersion = ~std::uint64_t(0);
    int age = 0;  // frames its view has moved since it was drawn
    bool seen = false;
};
// A camera in part of the screen keeps its still part in an image from this many still things on.
constexpr std::size_t kCachedViewFrom = 100;
// While a cached view moves, its still part is drawn again every this many frames.
constexpr int kViewCacheRefresh = 3;

// A camera's part of this frame: which items it draws.
struct CameraPass {
    Camera* camera = nullptr;
    int group = kWorldGroup;  // an overlay draws its own group; the others the world
};

}  // namespace

struct SceneRenderer::State {
    RenderQuality quality;
    Stats stats;
    std::map<unsigned, std::unique_ptr<GlProgram>> litPrograms, depthPrograms;
    GlProgram sky{"sky", shaders::kSkyVertex, shaders::kSkyFragment};
    GlProgram billboard{"billboard", shaders::kBillboardVertex, shaders::kBillboardFragment};
    unsigned emptyVertexArray = 0;
    ShadowMap staticShadow, liveShadow;
    // The live image is the still one but for these squares, where moving casters were drawn over it.
    std::vector<ShadowMap::Texels> liveDrawnOver;
    bool liveMatchesStill = false;
    ShadowMap::Texels shadowTexelsOf(const DrawItem& item, float texelsPerMetre) const;
    const ShadowMap* shadowInUse = nullptr;
    ShadowRegion region;
    std::uint64_t stillVersion = 0, stillVersionDrawn = ~std::uint64_t(0);
    std::map<std::string, Shape, std::less<>> shapes;
    GpuModelCache models;
    std::unordered_map<const Model*, std::shared_ptr<const Model>> farModels;  // null: the model has none
    std::vector<std::vector<Mat4>> palettes;
    std::vector<Mat4> instanceMatrices;
    std::map<const void*, LiveMesh> live;
    std::map<const HeightGrid*, TerrainTiles> terrains;
    std::unordered_map<const Renderer*, Placement> placements;
    // Each found renderer's placement, in the found list's order, while that list and the placements stay.
    std::vector<Placement*> placementSlots;
    std::uint64_t slotsForSearch = 0;
    std::uint64_t frame = 1;          // counts the frames drawn
    std::size_t placementsSeen = 0;   // this frame's renderers so far
    std::set<std::string, std::less<>> unknownMeshesReported;
    std::map<const Camera*, int> renderRequests;
    std::map<const Camera*, ViewCache> viewCaches;
    const Camera* main = nullptr;
    unsigned target = 0;  // the caller's framebuffer
    GpuMesh particles;
    std::vector<DrawItem> opaque, transparent;
    // The same in drawing order: the opaque ones by program, mesh and look, so that alike ones are side by side.
    std::vector<const DrawItem*> opaqueOrder, transparentOrder;
    std::vector<const DrawItem*> movingOrder, overlayOrder;  // of the opaque ones: those not still; those of overlay cameras
    std::vector<ParticleEmitter*> emitters;  // this frame's
    ComponentsOfKind<ParticleEmitter> emittersFound;
    ComponentsOfKind<Renderer> renderersFound;
    mutable ComponentsOfKind<Light> lightsFound;
    // Every camera on any object in the scene's order, enabled or not; looked for again when the components change.
    // Every camera, enabled or not: a disabled one may still be asked to render once.
    ComponentsOfKind<Camera> allCameras{[] {
        std::vector<Camera*> all;
        for (SceneObject* o : World::get().objectsInOrder())
            for (Camera* camera : o->getAll<Camera>()) all.push_back(camera);
        return all;
    }};
    // Last frame's opaque items in drawing order, by their place in `opaque`: kept while it still sorts them.
    std::vector<std::size_t> lastOpaqueOrder;
    std::vector<const SceneObject*> overlays;  // the objects of this frame's overlay cameras
    // The frame's uniforms, given to each program the first time it is used in a camera's pass.
    unsigned pass = 0;
    std::map<const GlProgram*, unsigned> passOfProgram;
    Mat4 viewProjection, shadowViewProjection;
    Vec3 eye;
    bool shadows = false;
    const Lights* lights = nullptr;
    GlProgram* current = nullptr;

    State() { glGenVertexArrays(1, &emptyVertexArray); }
    ~State() { glDeleteVertexArrays(1, &emptyVertexArray); }

    GlProgram& litProgram(unsigned features);
    GlProgram& depthProgram(unsigned features);
    const Shape& shape(std::string_view name);
    LiveMesh* liveMesh(const void* key, std::uint64_t version, const std::function<MeshData()>& build);
    const GpuMesh* meshFor(const Renderer& renderer, const Placement& placement, DrawItem& item);
    Placement& placementOf(const Renderer& renderer, Placement*& slot);
    int groupOf(const SceneObject& object) const;
    bool collectModel(const Renderer& renderer, Placement& placement, int group);
    bool collectTerrain(const Renderer& renderer, const Placement& placement, int group);
    const Model* farModelOf(const Renderer& renderer, bool foliage);
    void collectItems();
    void chooseLights(const Lights& lights, Vec3 eye);
    void chooseFeatures();
    std::vector<CameraPass> camerasInDepthOrder();
    Lights collectLights() const;
    Camera* mainCamera(const std::vector<CameraPass>& cameras) const;
    void fitShadow(const Camera& camera, const Lights& lights);
    void drawShadow(const Lights& lights);
    void drawCasters(const std::vector<const DrawItem*>& casters);
    void drawCamera(const CameraPass& pass, const Lights& lights, bool first, int width, int height, float scale);
    void drawCachedView(const CameraPass& pass, const Lights& lights, const Mat4& view, int x, int y, int w, int h,
                        float pixelsPerMetre);
    void drawSky(const Mat4& viewProjection);
    void beginPass(const Mat4& viewProjection, Vec3 eye, const Lights& lights);
    void useLit(unsigned features);
    void setItemLights(const DrawItem& item);
    void bindTerrainLayers();
    std::map<std::string, Vec3, std::less<>> layerMeans;
    Vec3 layerMean(const char* path);
    // In the frustum, in the group, and not so far that it would cover under
    // a few pixels (grass, pebbles); `pixelsPerMetre` is the image's scale at
    // a metre away (or at any distance, when `flat`: the sun's square).
    std::vector<const DrawItem*> visible(const std::vector<const DrawItem*>& items, const Frustum& frustum, Vec3 eye,
                                         int group, float pixelsPerMetre, bool flat) const;
    unsigned leftOut = SceneRenderer::partsLeftOut();
    bool leftOutItem(const DrawItem& item) const;
    // Passes timed: the work so far is finished, and its time goes to `name`.
    bool timed = SceneRenderer::passesTimed();
    std::chrono::steady_clock::time_point passStart;
    void passDone(const char* name);
    int sinceFlush = 0;
    Vec3 detailFrom;  // the main view's eye, that the terrain's detail is chosen by
    float fogOpaqueAt = 1e30f;  // metres from the eye beyond which the fog hides everything
    bool nearModelsOnly = false;  // while a cached view's still part is drawn
    void drawItems(const std::vector<const DrawItem*>& items, bool frontToBack);
    void drawParticles(const Camera& camera, const Mat4& viewProjection);
    // The see-through things back to front, blended over what is drawn, and the particles if asked.
    void drawSeeThrough(const CameraPass& pass, const Frustum& frustum, const Mat4& view, float pixelsPerMetre,
                        bool withParticles);
    void forgetUnseen();
};

SceneRenderer::SceneRenderer() : state_(std::make_unique<State>()) {}
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::release() { state_.reset(); }

void SceneRenderer::setQuality(const RenderQuality& quality) {
    if (!state_) return;
    // What the cached shadow holds depends on the level too (the undergrowth, the detail).
    state_->region.valid = false;
    state_->quality = quality;
}

const std::vector<std::pair<const char*, SceneRenderer::Part>>& SceneRenderer::partNames() {
    static const std::vector<std::pair<const char*, Part>> names = {
        {"shadow", kShadow},       {"movingshadow", kMovingShadow}, {"terrain", kTerrain},   {"trees", kTrees},
        {"undergrowth", kUndergrowth}, {"cutouts", kCutOuts},       {"solids", kSolids},     {"seethrough", kSeeThrough},
        {"sky", kSky},             {"particles", kParticles},       {"overlay", kOverlay},   {"partofscreen", kPartOfScreen},
        {"stretch", kStretch},     {"gui", kGui},
    };
    return names;
}

unsigned SceneRenderer::partsLeftOut() {
    static const unsigned parts = [] {
        const char* list = std::getenv("THICKET_LEAVE_OUT");
        unsigned mask = 0;
        if (!list) return mask;
        const std::string text = list;
        for (const auto& [name, part] : partNames()) {
            const std::string n = name;
            for (std::size_t at = text.find(n); at != std::string::npos; at = text.find(n, at + 1)) {
                const bool startsWord = at == 0 || text[at - 1] == ',';
                const bool endsWord = at + n.size() == text.size() || text[at + n.size()] == ',';
                if (startsWord && endsWord) mask |= part;
            }
        }
        return mask;
    }();
    return parts;
}

bool SceneRenderer::passesTimed() {
    static const bool timed = std::getenv("THICKET_TIME_PASSES") != nullptr;
    return timed;
}

void SceneRenderer::State::passDone(const char* name) {
    if (!timed) return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    stats.passMs.emplace_back(name, std::chrono::duration<double, std::milli>(now - passStart).count());
    passStart = now;
}

void SceneRenderer::passDone(const char* name) {
    if (state_) state_->passDone(name);
}

bool SceneRenderer::State::leftOutItem(const DrawItem& item) const {
    if (item.terrain) return leftOut & kTerrain;
    if (item.alphaCutoff > 0.0f && (leftOut & kCutOuts)) return true;
    if (item.undergrowth) return leftOut & kUndergrowth;
    if (item.plant) return leftOut & kTrees;
    return item.color.a < kOpaqueAlpha && item.alphaCutoff == 0.0f ? (leftOut & kSeeThrough) : (leftOut & kSolids);
}

const SceneRenderer::Stats& SceneRenderer::stats() const {
    static const Stats none;
    return state_ ? state_->stats : none;
}

void SceneRenderer::draw(int width, int height, float scale) {
    if (!state_) return;
    State& s = *state_;
    s.stats = {};
    if (s.timed) {
        glFinish();
        s.passStart = std::chrono::steady_clock::now();
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    // Each camera clears the depth of its own rectangle.
    glClear(GL_COLOR_BUFFER_BIT);

    // The shadow pass binds its own buffer; the cameras draw into the caller's.
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    const std::vector<CameraPass> cameras = s.camerasInDepthOrder();
    if (const Camera* main = s.mainCamera(cameras)) s.detailFrom = main->object().position();
    s.collectItems();
    const Lights lights = s.collectLights();
    Camera* main = s.mainCamera(cameras);
    s.main = main;
    s.target = unsigned(target);
    s.chooseLights(lights, main ? main->object().position() : Vec3{});
    s.shadows = lights.hasSun && s.quality.shadowMapSize > 0 && s.quality.shadowDistance > 0.0f && main && !(s.leftOut & kShadow);
    if (s.shadows) s.fitShadow(*main, lights);
    s.chooseFeatures();
    s.fogOpaqueAt = s.quality.fog == FogDetail::Exponential ? kFogHidesAt / kFogDensity : kFogEnd;
    s.shadowInUse = nullptr;
    s.passDone("clear and collect");
    if (s.shadows) s.drawShadow(lights);
    s.passDone("shadow");
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
        s.drawCamera(cameras[i], lights, i == 0, width, height, scale);
    }
    glUseProgram(0);
    s.current = nullptr;
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    s.forgetUnseen();
}

// ---------------------------------------------------------------- programs

GlProgram& SceneRenderer::State::litProgram(unsigned features) {
    auto& slot = litPrograms[features];
    if (!slot)
        slot = std::make_unique<GlProgram>("lit", shaders::variantSource(shaders::kLitVertex, features).c_str(),
                                           shaders::variantSource(shaders::kLitFragment, features).c_str());
    return *slot;
}

// Depth only needs the placement and, for foliage, the texture's cut-out.
GlProgram& SceneRenderer::State::depthProgram(unsigned features) {
    features &= shaders::kSkinned | shaders::kInstanced | shaders::kAlphaTest;
    auto& slot = depthPrograms[features];
    if (!slot)
        slot = std::make_unique<GlProgram>("depth", shaders::variantSource(shaders::kDepthVertex, features).c_str(),
                                           shaders::variantSource(shaders::kDepthFragment, features).c_str());
    return *slot;
}

// ---------------------------------------------------------------- meshes

const Shape& SceneRenderer::State::shape(std::string_view name) {
    auto it = shapes.find(name);
    if (it == shapes.end()) {
        const MeshData data = *meshes::builtIn(name);
        Shape built{GpuMesh(data), {}, {}};
        bounds(data, built.min, built.max);
        it = shapes.emplace(std::string(name), std::move(built)).first;
    }
    return it->second;
}

LiveMesh* SceneRenderer::State::liveMesh(const void* key, std::uint64_t version, const std::function<MeshData()>& build) {
    auto [it, added] = live.try_emplace(key);
    LiveMesh& entry = it->second;
    if (added || entry.version != version) {
        const MeshData data = build();
        entry.mesh.upload(data);
        entry.version = version;
        bounds(data, entry.min, entry.max);
    }
    entry.seen = true;
    return &entry;
}

// Code-written meshes first (skid marks), then the terrain, then the named shapes.
const GpuMesh* SceneRenderer::State::meshFor(const Renderer& renderer, const Placement& placement, DrawItem& item) {
    const SceneObject& o = renderer.object();
    if (const MeshFilter* filter = placement.filter; filter && filter->mesh().triangleCount() > 0) {
        LiveMesh* entry = liveMesh(filter, filter->mesh().version(), [filter] { return meshes::fromMesh(filter->mesh()); });
        return &entry->mesh;
    }
    if (renderer.mesh == kTerrainMesh) return nullptr;  // in tiles, or nothing without a height grid
    if (meshes::isBuiltIn(renderer.mesh)) {
        const Shape& built = shape(renderer.mesh);
        boundItem(item, built.min, built.max);
        return &built.mesh;
    }
    boundItem(item, shape(kFallbackMesh).min, shape(kFallbackMesh).max);
    // A model file that could not be read: the game logged why at load.
    if (renderer.model) return &shape(kFallbackMesh).mesh;
    if (unknownMeshesReported.insert(renderer.mesh).second)
        FaceLog::error("renderer on \"" + o.name() + "\": unknown mesh \"" + renderer.mesh +
                       "\" (expected box, sphere, capsule, cylinder, cone, plane or terrain); drawn as a box");
    return &shape(kFallbackMesh).mesh;
}

// The placement is worked out again only when it changed; one kept long enough counts as still.
Placement& SceneRenderer::State::placementOf(const Renderer& renderer, Placement*& slot) {
    const SceneObject& o = renderer.object();
    // While these counters stay, the object's matrix is the one compared last frame: not worked out again.
    const std::array<std::uint64_t, 3> poseKey{o.poseVersion(), SceneObject::hierarchyVersion(), SceneObject::componentSetVersion()};
    bool added = false;
    if (!slot) {
        auto [it, inserted] = placements.try_emplace(&renderer);
        slot = &it->second;
        added = inserted;
    }
    Placement& p = *slot;
    bool moved = added;
    if (added || p.poseKey != poseKey) {
        const Mat4 model = o.localToWorld();
        moved = added || !sameMatrix(p.model, model);
        if (moved) {
            if (!added && p.stillFrames >= kStillAfterFrames) ++stillVersion;
            p.model = model;
            p.normalMatrix = transpose(inverse(model));
            p.stillFrames = 0;
        }
        p.poseKey = poseKey;
    }
    if (!moved && p.stillFrames < kStillAfterFrames && ++p.stillFrames == kStillAfterFrames) ++stillVersion;
    if (p.seenInFrame != frame) {
        p.seenInFrame = frame;
        ++placementsSeen;
    }
    if (const std::uint64_t components = SceneObject::componentSetVersion(); p.componentsAt != components) {
        p.filter = renderer.object().get<MeshFilter>();
        p.player = renderer.object().get<AnimationPlayer>();
        p.componentsAt = components;
    }
    return p;
}

void SceneRenderer::State::forgetUnseen() {
    std::erase_if(live, [](auto& entry) { return !entry.second.seen; });
    for (auto& [key, entry] : live) entry.seen = false;
    std::erase_if(terrains, [](auto& entry) { return !entry.second.seen; });
    for (auto& [key, entry] : terrains) entry.seen = false;
    // Most frames every renderer was seen: nothing to look for.
    if (placementsSeen != placements.size()) {
        placementSlots.clear();
        std::erase_if(placements, [this](auto& entry) {
            if (entry.second.seenInFrame == frame) return false;
            if (entry.second.stillFrames >= kStillAfterFrames && !entry.second.animated) ++stillVersion;
            return true;
        });
    }
    placementsSeen = 0;
    ++frame;
    std::erase_if(viewCaches, [](auto& entry) { return !entry.second.seen; });
    for (auto& [key, entry] : viewCaches) entry.seen = false;
}

// Which overlay camera's own objects this is one of (1 for the first), or the world's.
int SceneRenderer::State::groupOf(const SceneObject& object) const {
    if (overlays.empty()) return kWorldGroup;
    for (const SceneObject* o = &object; o; o = o->parent())
        for (std::size_t i = 0; i < overlays.size(); ++i)
            if (overlays[i] == o) return int(i) + 1;
    return kWorldGroup;
}

// Every mesh node of a model file, posed by the clips its object's
// animation player plays; skinned meshes get this frame's joint matrices.
bool SceneRenderer::State::collectModel(const Renderer& r, Placement& placement, int group) {
    const Model& model = *r.model;
    if (model.meshes.empty()) return false;
    const AnimationPlayer* player = placement.player;
    if (!player && placement.stillFrames > 0 && placement.kept && placement.kept->model == r.model &&
        placement.kept->texture == r.texture && placement.kept->color == r.color && placement.kept->group == group) {
        const bool still = placement.stillFrames >= kStillAfterFrames;
        for (const DrawItem& item : placement.kept->items) {
            std::vector<DrawItem>& list = item.color.a < kOpaqueAlpha && item.alphaCutoff == 0.0f ? transparent : opaque;
            list.push_back(item);
            list.back().still = still;
        }
        return true;
    }
    const GpuModel& gpu = models.get(r.model);
    const std::size_t opaqueBefore = opaque.size(), transparentBefore = transparent.size();
    // What was emitted, kept for the next frames while nothing changes.
    const auto keep = [&] {
        if (player) {
            placement.kept.reset();
            return;
        }
        if (!placement.kept) placement.kept = std::make_unique<Placement::Kept>();
        Placement::Kept& k = *placement.kept;
        k.model = r.model;
        k.texture = r.texture;
        k.color = r.color;
        k.group = group;
        k.items.assign(opaque.begin() + std::ptrdiff_t(opaqueBefore), opaque.end());
        k.items.insert(k.items.end(), transparent.begin() + std::ptrdiff_t(transparentBefore), transparent.end());
    };
    std::vector<ModelClipSample> samples;
    if (player)
        for (const ModelClipSample& s : player->modelSamples())
            if (player->model() == r.model) samples.push_back(s);
    const std::vector<Mat4> posed = samples.empty() ? std::vector<Mat4>{} : nodeMatrices(model, sampleModelPose(model, samples));
    const std::vector<Mat4>& nodes = samples.empty() ? gpu.rest : posed;
    const Mat4& object = placement.model;
    const unsigned ownTexture = TextureCache::instance().glTexture(r.texture.get());
    // Grass and bushes: small, with cut-out foliage.
    bool foliage = false;
    for (const auto& primitives : gpu.meshes)
        for (const GpuPrimitive& p : primitives)
            foliage = foliage || (p.material >= 0 && model.materials[std::size_t(p.material)].alphaTest);
    DrawItem whole;
    whole.model = object;
    // The whole model's bounds (in the object's space), padded for limbs that a clip swings out.
    const Vec3 pad = player ? Vec3{0.5f, 0.5f, 0.5f} : Vec3{};
    boundItem(whole, model.boundsMin - pad, model.boundsMax + pad);
    const bool undergrowth = foliage && whole.radius < kUndergrowthRadius;
    const float thinning = undergrowth ? placeHash01(whole.centre) : 0.0f;
    const bool animated = !samples.empty();
    if (animated != placement.animated && placement.stillFrames >= kStillAfterFrames) ++stillVersion;
    placement.animated = animated;
    const bool still = !animated && placement.stillFrames >= kStillAfterFrames;
    const Model* far = animated ? nullptr : farModelOf(r, foliage);
    const auto emit = [&](const Model& model, const GpuModel& gpu, const std::vector<Mat4>& nodes, Detail detail) {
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
        const Mat4 normalMatrix = node.skin >= 0 ? placement.normalMatrix : transpose(inverse(world));
        for (const GpuPrimitive& p : gpu.meshes[std::size_t(node.mesh)]) {
            DrawItem item = whole;
            item.mesh = &p.mesh;
            item.model = world;
            item.mirrored = turnsInsideOut(world);
            item.normalMatrix = normalMatrix;
            item.color = r.color;
            item.position = r.object().position();
            item.palette = palette;
            item.undergrowth = undergrowth;
            item.plant = foliage;
            item.thinning = thinning;
            item.still = still;
            item.group = group;
            item.detail = detail;
            unsigned texture = ownTexture;
            if (p.material >= 0) {
                const ModelMaterial& m = model.materials[std::size_t(p.material)];
                item.color = {r.color.r * m.baseColor.r, r.color.g * m.baseColor.g, r.color.b * m.baseColor.b,
                              r.color.a * m.baseColor.a};
                if (!m.texture.empty()) texture = TextureCache::instance().glTextureFile(m.texture);
                if (m.alphaTest) item.alphaCutoff = m.alphaCutoff;
            }
            item.textured = texture != 0;
            item.texture = texture ? texture : TextureCache::instance().white();
            (item.color.a < kOpaqueAlpha && item.alphaCutoff == 0.0f ? transparent : opaque).push_back(item);
        }
    }
    };
    if (!far) {
        emit(model, gpu, nodes, Detail::Always);
        keep();
        return true;
    }
    // Both versions go in, each with the near model's bounds; each view keeps the one its distance calls for.
    emit(model, gpu, nodes, Detail::Near);
    const GpuModel& farGpu = models.get(farModels[&model]);
    emit(*far, farGpu, farGpu.rest, Detail::Far);
    keep();
    return true;
}

// A still plant's far model, read once per model; none for anything else.
const Model* SceneRenderer::State::farModelOf(const Renderer& r, bool foliage) {
    auto [it, added] = farModels.try_emplace(r.model.get());
    if (added && foliage && r.mesh.ends_with(".glb")) {
        AssetRequest request;
        request.kind = Model::kKind;
        request.path = r.mesh.substr(0, r.mesh.size() - 4) + kFarModelSuffix + ".glb";
        std::string error;
        std::error_code missing;
        if (std::filesystem::exists(assetFile(request.path), missing)) {
            auto far = std::dynamic_pointer_cast<const Model>(loadAsset(request, error));
            if (far && !far->meshes.empty()) it->second = std::move(far);
        }
    }
    return it->second.get();
}

void SceneRenderer::State::collectItems() {
    opaque.clear();
    transparent.clear();
    palettes.clear();
    emitters = emittersFound.get();
    const std::vector<Renderer*>& renderers = renderersFound.get();
    if (renderersFound.searches() != slotsForSearch || placementSlots.size() != renderers.size()) {
        placementSlots.assign(renderers.size(), nullptr);
        slotsForSearch = renderersFound.searches();
    }
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        Renderer* r = renderers[i];
        Placement& placement = placementOf(*r, placementSlots[i]);
        const int group = groupOf(r->object());
        if (r->model && collectModel(*r, placement, group)) continue;
        if (collectTerrain(*r, placement, group)) continue;
        DrawItem item;
        item.model = placement.model;
        const GpuMesh* mesh = meshFor(*r, placement, item);
        if (!mesh) continue;
        item.mesh = mesh;
        item.mirrored = turnsInsideOut(item.model);
        item.normalMatrix = placement.normalMatrix;
        item.color = r->color;
        const unsigned texture = TextureCache::instance().glTexture(r->texture.get());
        item.textured = texture != 0;
        item.texture = texture ? texture : TextureCache::instance().white();
        item.position = r->object().position();
        item.still = placement.stillFrames >= kStillAfterFrames;
        item.group = group;
        (r->color.a < kOpaqueAlpha ? transparent : opaque).push_back(item);
    }
}

// A terrain's tiles, made once per height grid (which does not change), each
// in the detail its distance from the main view calls for.
bool SceneRenderer::State::collectTerrain(const Renderer& r, const Placement& placement, int group) {
    if (r.mesh != kTerrainMesh) return false;
    const SceneObject& o = r.object();
    if (const MeshFilter* filter = placement.filter; filter && filter->mesh().triangleCount() > 0) return false;
    const TerrainCollider* collider = o.get<TerrainCollider>();
    const HeightGrid* grid = collider ? collider->heights() : nullptr;
    if (!grid) return false;
    TerrainTiles& terrain = terrains[grid];
    if (!terrain.seen && terrain.tiles.empty()) {
        for (int row = 0; row + 1 < grid->rowCount(); row += kTerrainTileCells)
            for (int column = 0; column + 1 < grid->columnCount(); column += kTerrainTileCells) {
                TerrainTile& tile = terrain.tiles.emplace_back();
                for (int d = 0; d < kTerrainDetails; ++d) {
                    const MeshData data = meshes::terrain(*grid, row, column, kTerrainTileCells, 1 << d, d > 0 ? kTerrainSkirt : 0.0f);
                    tile.detail[std::size_t(d)].upload(data);
                    if (d == 0) bounds(data, tile.min, tile.max);
                }
            }
    }
    terrain.seen = true;
    const unsigned texture = TextureCache::instance().glTexture(r.texture.get());
    for (const TerrainTile& tile : terrain.tiles) {
        DrawItem item;
        item.model = placement.model;
        boundItem(item, tile.min, tile.max);
        const float away = std::max(distance(item.centre, detailFrom) - item.radius, 0.0f);
        int d = 0;
        while (d + 1 < kTerrainDetails && away >= kTerrainCoarserFrom[d + 1]) ++d;
        item.mesh = &tile.detail[std::size_t(d)];
        item.away = away;
        item.mirrored = turnsInsideOut(item.model);
        item.normalMatrix = placement.normalMatrix;
        item.color = r.color;
        item.textured = texture != 0;
        item.texture = texture ? texture : TextureCache::instance().white();
        item.position = item.centre;
        item.terrain = true;
        item.still = placement.stillFrames >= kStillAfterFrames;
        item.group = group;
        (r.color.a < kOpaqueAlpha ? transparent : opaque).push_back(item);
    }
    return true;
}

// Each item gets the point lights whose reach touches its bounds; the
// nearest to the eye win when more reach it than the shader takes.
void SceneRenderer::State::chooseLights(const Lights& lights, Vec3 eye) {
    if (lights.points.empty()) return;
    std::vector<std::size_t> order(lights.points.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return distance(lights.points[a].position, eye) < distance(lights.points[b].position, eye);
    });
    order.resize(std::min<std::size_t>(order.size(), 255));
    for (std::vector<DrawItem>* list : {&opaque, &transparent})
        for (DrawItem& item : *list)
            for (std::size_t i : order) {
                if (item.lights.count == shaders::kMaxPointLights) break;
                const PointLight& light = lights.points[i];
                if (item.radius > 0.0f && distance(light.position, item.centre) > light.range + item.radius) continue;
                item.lights.index[item.lights.count++] = std::uint8_t(i);
            }
}

void SceneRenderer::State::chooseFeatures() {
    const Quat toSun = inverse(lookRotation(region.sunDirection));
    // What lies wholly outside the shadow's square is drawn by the unshadowed variant: no look-up, nothing to set up for it.
    const auto underShadow = [&](const DrawItem& item) {
        if (item.radius <= 0.0f) return true;
        const Vec3 p = toSun * item.centre;
        const float reach = region.halfSize + item.radius;
        return std::abs(p.x - region.centre.x) <= reach && std::abs(p.y - region.centre.y) <= reach;
    };
    for (std::vector<DrawItem>* list : {&opaque, &transparent})
        for (DrawItem& item : *list) {
            unsigned f = 0;
            if (item.palette >= 0) f |= shaders::kSkinned;
            if (item.terrain) f |= shaders::kTerrain | (quality.terrainOneLayer ? shaders::kTerrainOneLayer : 0u);
            else if (item.textured || item.alphaCutoff > 0.0f) f |= shaders::kTextured;
            if (item.alphaCutoff > 0.0f) f |= shaders::kAlphaTest;
            if (item.lights.count > 0) f |= shaders::kPointLights;
            if (shadows && underShadow(item)) f |= shaders::kShadows | (quality.softShadows ? shaders::kSoftShadows : 0u);
            if (quality.fog == FogDetail::Exponential) f |= shaders::kFogExponential;
            item.features = f;
        }
    // Alike items side by side, so that each run is one instanced draw.
    // Most frames last frame's order still sorts them, ties in their own order: that is what the stable sort would give.
    const auto stillSorted = [&] {
        if (lastOpaqueOrder.size() != opaque.size()) return false;
        for (std::size_t i = 1; i < lastOpaqueOrder.size(); ++i) {
            const std::size_t a = lastOpaqueOrder[i - 1], b = lastOpaqueOrder[i];
            if (batchOrder(opaque[b], opaque[a])) return false;
            if (a > b && !batchOrder(opaque[a], opaque[b])) return false;
        }
        return true;
    };
    opaqueOrder.clear();
    if (stillSorted()) {
        for (std::size_t i : lastOpaqueOrder) opaqueOrder.push_back(&opaque[i]);
    } else {
        for (const DrawItem& item : opaque) opaqueOrder.push_back(&item);
        std::stable_sort(opaqueOrder.begin(), opaqueOrder.end(), [](const DrawItem* a, const DrawItem* b) { return batchOrder(*a, *b); });
        lastOpaqueOrder.clear();
        for (const DrawItem* item : opaqueOrder) lastOpaqueOrder.push_back(std::size_t(item - opaque.data()));
    }
    transparentOrder.clear();
    for (const DrawItem& item : transparent) transparentOrder.push_back(&item);
    movingOrder.clear();
    overlayOrder.clear();
    for (const DrawItem* item : opaqueOrder) {
        if (!item->still) movingOrder.push_back(item);
        if (item->group != kWorldGroup) overlayOrder.push_back(item);
    }
}

// ---------------------------------------------------------------- cameras and lights

// A camera below another camera's object in the scene and drawn after it is
// an overlay (the held weapon's): it draws only the objects below its own,
// and the cameras under it leave those out.
std::vector<CameraPass> SceneRenderer::State::camerasInDepthOrder() {
    std::vector<CameraPass> cameras;
    std::map<const Camera*, int> requests;
    for (Camera* camera : allCameras.get()) {
        if (!camera->object().activeInHierarchy()) continue;
        requests[camera] = camera->renderCount();
        auto before = renderRequests.find(camera);
        const bool askedToRender = before != renderRequests.end() && before->second != camera->renderCount();
        if (camera->enabled() || askedToRender) cameras.push_back({camera, kWorldGroup});
    }
    renderRequests = std::move(requests);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const CameraPass& a, const CameraPass& b) { return a.camera->depth < b.camera->depth; });
    overlays.clear();
    for (CameraPass& pass : cameras) {
        const SceneObject& own = pass.camera->object();
        const bool overlay = std::any_of(cameras.begin(), cameras.end(), [&](const CameraPass& under) {
            if (under.camera->depth >= pass.camera->depth) return false;
            for (const SceneObject* o = own.parent(); o; o = o->parent())
                if (o == &under.camera->object()) return true;
            return false;
        });
        if (!overlay) continue;
        overlays.push_back(&own);
        pass.group = int(overlays.size());
    }
    return cameras;
}

Camera* SceneRenderer::State::mainCamera(const std::vector<CameraPass>& cameras) const {
    if (Camera* main = Camera::main()) return main;
    for (const CameraPass& pass : cameras)
        if (pass.group == kWorldGroup) return pass.camera;
    return nullptr;
}

Lights SceneRenderer::State::collectLights() const {
    Lights lights;
    for (Light* light : lightsFound.get()) {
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

// ---------------------------------------------------------------- the sun's shadow

// The square of the sun's view around the main camera's view out to the
// shadow distance, kept while the view stays inside it.
void SceneRenderer::State::fitShadow(const Camera& camera, const Lights& lights) {
    const SceneObject& eyeObject = camera.object();
    const Quat sun = lookRotation(lights.sunDirection);
    const Quat toSun = inverse(sun);
    const float reach = std::min(quality.shadowDistance, camera.far);
    const float tanHalf = std::tan(camera.fieldOfView * 0.5f * kRadiansPerDegree);
    const float aspect = camera.pixelHeight() > 0.0f ? camera.pixelWidth() / camera.pixelHeight() : 16.0f / 9.0f;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (float d : {camera.near, reach})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                const Vec3 corner = eyeObject.position() + eyeObject.forward() * d +
                                    eyeObject.right() * (sx * d * tanHalf * aspect) + eyeObject.up() * (sy * d * tanHalf);
                const Vec3 p = toSun * corner;
                lo = minv(lo, p);
                hi = maxv(hi, p);
            }
    const float need = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    const ShadowRegion& r = region;
    const bool inside = r.valid && r.size == quality.shadowMapSize && r.sunDirection == lights.sunDirection &&
                        lo.x >= r.centre.x - r.halfSize && hi.x <= r.centre.x + r.halfSize &&
                        lo.y >= r.centre.y - r.halfSize && hi.y <= r.centre.y + r.halfSize &&
                        lo.z >= r.centre.z - r.depth * 0.5f + kCasterReach && hi.z <= r.centre.z + r.depth * 0.5f &&
                        need >= r.halfSize * kShadowRefitBelow;
    if (!inside) {
        region.halfSize = need * (1.0f + kShadowMargin);
        region.centre = (lo + hi) * 0.5f;
        region.depth = (hi.z - lo.z) + 2.0f * (kCasterReach + region.halfSize * kShadowMargin);
        region.sunDirection = lights.sunDirection;
        region.size = quality.shadowMapSize;
        region.valid = true;
        stillVersionDrawn = ~std::uint64_t(0);
    }
    shadowViewProjection = ShadowMap::viewProjection(lights.sunDirection, sun * region.centre, region.halfSize, region.depth);
}

// The still casters go into the cached image, drawn again only when the
// region or a still caster changed; the moving ones on a copy of it each frame.
void SceneRenderer::State::drawShadow(const Lights& lights) {
    (void)lights;
    const Frustum frustum(shadowViewProjection);
    const Vec3 around = lookRotation(region.sunDirection) * region.centre;
    std::vector<const DrawItem*> still, moving;
    const float texelsPerMetre = float(quality.shadowMapSize) / (2.0f * region.halfSize);
    // The still casters are looked for only when their image is drawn again.
    const bool redraw = stillVersionDrawn != stillVersion;
    for (const DrawItem* item : visible(redraw ? opaqueOrder : movingOrder, frustum, around, kWorldGroup,
                                        texelsPerMetre * kShadowDetail, true))
        (item->still ? still : moving).push_back(item);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kShadowSlopeOffset, kShadowConstantOffset);
    if (redraw) {
        staticShadow.begin(quality.shadowMapSize);
        drawCasters(still);
        staticShadow.end();
        stillVersionDrawn = stillVersion;
        ++stats.shadowRedraws;
    }
    shadowInUse = &staticShadow;
    stats.movingShadowCasters = int(moving.size());
    if (!moving.empty() && !(leftOut & kMovingShadow)) {
        // The copy differs from the cached image only where the moving casters were drawn last time: those squares are put back.
        if (liveMatchesStill && !redraw) liveShadow.beginFrom(staticShadow, liveDrawnOver);
        else liveShadow.beginFrom(staticShadow);
        drawCasters(moving);
        liveShadow.end();
        shadowInUse = &liveShadow;
        liveMatchesStill = true;
        liveDrawnOver.clear();
        for (const DrawItem* item : moving) liveDrawnOver.push_back(shadowTexelsOf(*item, texelsPerMetre));
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// The square of shadow texels a caster's bounds cover, with a texel to spare for the filtering.
ShadowMap::Texels SceneRenderer::State::shadowTexelsOf(const DrawItem& item, float texelsPerMetre) const {
    const int size = quality.shadowMapSize;
    if (item.radius <= 0.0f) return {0, 0, size, size};  // no bounds: anywhere
    const Vec4 clip = shadowViewProjection * Vec4{item.centre.x, item.centre.y, item.centre.z, 1.0f};
    const float cx = (clip.x * 0.5f + 0.5f) * float(size), cy = (clip.y * 0.5f + 0.5f) * float(size);
    const float reach = item.radius * texelsPerMetre + kShadowTexelsSpare;
    const int x0 = std::clamp(int(std::floor(cx - reach)), 0, size), x1 = std::clamp(int(std::ceil(cx + reach)), 0, size);
    const int y0 = std::clamp(int(std::floor(cy - reach)), 0, size), y1 = std::clamp(int(std::ceil(cy + reach)), 0, size);
    return {x0, y0, x1 - x0, y1 - y0};
}

void SceneRenderer::State::drawCasters(const std::vector<const DrawItem*>& casters) {
    for (std::size_t i = 0; i < casters.size();) {
        const DrawItem& item = *casters[i];
        std::size_t end = i + 1;
        while (end < casters.size() && item.batchesWith(*casters[end])) ++end;
        const bool instanced = end - i >= kInstancedFrom;
        GlProgram& program = depthProgram(item.features | (instanced ? shaders::kInstanced : 0u));
        program.use();
        program.set("uViewProjection", shadowViewProjection);
        program.set("uTexture", 0);
        program.set("uAlphaCutoff", item.alphaCutoff);
        cullBackFaces(item);
        glBindTexture(GL_TEXTURE_2D, item.texture);
        if (instanced) {
            instanceMatrices.clear();
            for (std::size_t k = i; k < end; ++k) instanceMatrices.push_back(casters[k]->model);
            item.mesh->drawInstanced(instanceMatrices.data(), int(instanceMatrices.size()));
        } else {
            program.set("uModel", item.model);
            if (item.palette >= 0) {
                const std::vector<Mat4>& joints = palettes[std::size_t(item.palette)];
                program.setArray("uJoints[0]", joints.data(), std::min<int>(int(joints.size()), kMaxJoints));
            }
            item.mesh->draw();
        }
        i = end;
    }
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    current = nullptr;
}

// ---------------------------------------------------------------- passes

void SceneRenderer::State::drawCamera(const CameraPass& cameraPass, const Lights& frameLights, bool first, int width,
                                      int height, float scale) {
    const Camera& camera = *cameraPass.camera;
    const Rect px = camera.pixelRect();
    const int x = std::max(0, int(px.x * scale)), y = std::max(0, int(px.y * scale));
    const int w = std::min(width - x, int(px.width * scale)), h = std::min(height - y, int(px.height * scale));
    if (w <= 0 || h <= 0) return;
    ++stats.cameras;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    const SceneObject& eyeObject = camera.object();
    const Mat4 view =
        perspective(camera.fieldOfView, float(w) / float(h), camera.near, camera.far) * lookAtView(eyeObject.position(), eyeObject.rotation());
    // A camera in part of the screen (the minimap) fills its own rectangle, so
    // that where it sees nothing the view below does not show through.
    // Two pixels of slack: the canvas and render scales round a full-screen rect down.
    const bool partOfScreen = w < width - 2 || h < height - 2;
    const float pixelsPerMetre = float(h) / (2.0f * std::tan(camera.fieldOfView * 0.5f * kRadiansPerDegree));
    if (partOfScreen && cameraPass.group == kWorldGroup && &camera != main && (leftOut & kPartOfScreen)) return;
    // A scene of few still things is drawn straight: two copies of the cached image would cost more.
    if (partOfScreen && cameraPass.group == kWorldGroup && &camera != main &&
        opaqueOrder.size() - movingOrder.size() >= kCachedViewFrom) {
        drawCachedView(cameraPass, frameLights, view, x, y, w, h, pixelsPerMetre);
        passDone("camera in part of the screen");
        return;
    }
    if (cameraPass.group != kWorldGroup && (leftOut & kOverlay)) return;
    glClear(GL_DEPTH_BUFFER_BIT);

    beginPass(view, eyeObject.position(), frameLights);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    const Frustum frustum(view);
    drawItems(visible(cameraPass.group == kWorldGroup ? opaqueOrder : overlayOrder, frustum, eye, cameraPass.group, pixelsPerMetre, false),
              true);
    // The sky after the opaque things, so that only the pixels they left are shaded.
    if (first || partOfScreen) drawSky(view);

    drawSeeThrough(cameraPass, frustum, view, pixelsPerMetre, cameraPass.group == kWorldGroup);
    passDone(cameraPass.group != kWorldGroup ? "overlay camera" : "camera");
}

void SceneRenderer::State::drawSeeThrough(const CameraPass& cameraPass, const Frustum& frustum, const Mat4& view,
                                          float pixelsPerMetre, bool withParticles) {
    std::vector<const DrawItem*> backToFront = visible(transparentOrder, frustum, eye, cameraPass.group, pixelsPerMetre, false);
    const Vec3 from = eye;
    std::sort(backToFront.begin(), backToFront.end(), [from](const DrawItem* a, const DrawItem* b) {
        return distance(a->position, from) > distance(b->position, from);
    });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(backToFront, false);
    if (withParticles) drawParticles(*cameraPass.camera, view);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// The still opaque things and the sky come from the cached image, drawn again
// when a still thing changed, or every few frames while the view moves (what
// moves is drawn with the image's view, so the two agree); the moving, the
// see-through and the particles are drawn over a copy of it.
void SceneRenderer::State::drawCachedView(const CameraPass& cameraPass, const Lights& frameLights, const Mat4& view, int x,
                                          int y, int w, int h, float pixelsPerMetre) {
    const Camera& camera = *cameraPass.camera;
    ViewCache& cache = viewCaches[&camera];
    cache.seen = true;
    const bool sized = cache.still.width() == w && cache.still.height() == h;
    const bool moved = !sameMatrix(cache.view, view);
    if (moved) ++cache.age;
    glDisable(GL_SCISSOR_TEST);
    if (!sized || cache.stillVersion != stillVersion || (moved && cache.age >= kViewCacheRefresh)) {
        cache.view = view;
        cache.eye = camera.object().position();
        cache.stillVersion = stillVersion;
        cache.age = 0;
        cache.still.bind(w, h);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        beginPass(cache.view, cache.eye, frameLights);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        nearModelsOnly = true;
        std::vector<const DrawItem*> still = visible(opaqueOrder, Frustum(cache.view), eye, cameraPass.group, pixelsPerMetre, false);
        nearModelsOnly = false;
        std::erase_if(still, [](const DrawItem* item) { return !item->still; });
        drawItems(still, true);
        drawSky(cache.view);
        ++stats.viewCacheRedraws;
    }
    cache.live.bind(w, h);
    cache.still.copyTo(cache.live.framebuffer(), 0, 0, true);
    beginPass(cache.view, cache.eye, frameLights);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    const Frustum frustum(cache.view);
    std::vector<const DrawItem*> moving = visible(movingOrder, frustum, eye, cameraPass.group, pixelsPerMetre, false);
    std::erase_if(moving, [](const DrawItem* item) { return item->still; });
    drawItems(moving, true);
    drawSeeThrough(cameraPass, frustum, cache.view, pixelsPerMetre, true);
    cache.live.copyTo(target, x, y, false);
    glViewport(x, y, w, h);
}

// On the far plane, where nothing was drawn.
void SceneRenderer::State::drawSky(const Mat4& view) {
    if (leftOut & kSky) return;
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    sky.use();
    current = nullptr;
    sky.set("uInverseViewProjection", inverse(view));
    sky.set("uZenith", kZenith);
    sky.set("uHorizon", kHorizon);
    sky.set("uGround", kGround);
    glBindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    ++stats.drawCalls;
}

void SceneRenderer::State::beginPass(const Mat4& view, Vec3 from, const Lights& frameLights) {
    ++pass;
    viewProjection = view;
    eye = from;
    lights = &frameLights;
    current = nullptr;
    bindTerrainLayers();
    glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
    glBindTexture(GL_TEXTURE_2D, shadowInUse ? shadowInUse->depthTexture() : 0);
    glActiveTexture(GL_TEXTURE0);
}

// The program of a variant, given this pass's uniforms the first time it is used in it.
void SceneRenderer::State::useLit(unsigned features) {
    const unsigned litFeatures = features;
    GlProgram& p = litProgram(features);
    if (current != &p) {
        p.use();
        current = &p;
    }
    unsigned& given = passOfProgram[&p];
    if (given == pass) return;
    given = pass;
    p.set("uViewProjection", viewProjection);
    p.set("uAmbient", kAmbient);
    p.set("uHasSun", lights->hasSun ? 1 : 0);
    p.set("uSunDirection", lights->sunDirection);
    p.set("uSunColor", lights->sunColour);
    p.set("uEye", eye);
    p.set("uFogColor", kHorizon);
    p.set("uFogDensity", kFogDensity);
    p.set("uFogStart", kFogStart);
    p.set("uFogEnd", kFogEnd);
    p.set("uShadowViewProjection", shadowViewProjection);
    p.set("uShadowTexel", shadowInUse ? 1.0f / float(shadowInUse->size()) : 0.0f);
    p.set("uTexture", 0);
    p.set("uShadowMap", kShadowTextureUnit);
    p.set("uGrass", kGrassUnit);
    p.set("uMud", kMudUnit);
    p.set("uRock", kRockUnit);
    if (litFeatures & shaders::kTerrainOneLayer) {
        p.set("uGrassMean", layerMean(kGrassLayer));
        p.set("uMudMean", layerMean(kMudLayer));
        p.set("uRockMean", layerMean(kRockLayer));
    }
}

void SceneRenderer::State::setItemLights(const DrawItem& item) {
    if (item.lights.count == 0) return;
    std::array<Vec3, shaders::kMaxPointLights> positions, colours;
    std::array<float, shaders::kMaxPointLights> ranges;
    const int count = item.lights.count;
    for (int i = 0; i < count; ++i) {
        const PointLight& light = lights->points[item.lights.index[std::size_t(i)]];
        positions[std::size_t(i)] = light.position;
        colours[std::size_t(i)] = light.colour;
        ranges[std::size_t(i)] = std::max(light.range, 0.01f);
    }
    current->set("uPointCount", count);
    current->setArray("uPointPosition", positions.data(), count);
    current->setArray("uPointColor", colours.data(), count);
    current->setArray("uPointRange", ranges.data(), count);
}

void SceneRenderer::State::bindTerrainLayers() {
    const std::pair<int, const char*> layers[] = {{kGrassUnit, kGrassLayer}, {kMudUnit, kMudLayer}, {kRockUnit, kRockLayer}};
    for (const auto& [unit, path] : layers) {
        const unsigned texture = TextureCache::instance().glTextureFile(path);
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, texture ? texture : TextureCache::instance().white());
    }
    glActiveTexture(GL_TEXTURE0);
}

// A terrain layer's mean colour: its smallest mip level, read back once.
Vec3 SceneRenderer::State::layerMean(const char* path) {
    auto it = layerMeans.find(path);
    if (it != layerMeans.end()) return it->second;
    Vec3 mean{1, 1, 1};
    if (const unsigned texture = TextureCache::instance().glTextureFile(path)) {
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        int level = 0;
        while ((std::max(w, h) >> level) > 1) ++level;
        std::array<float, 4> texel{1, 1, 1, 1};
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_FLOAT, texel.data());
        // Kept off zero: the grass's mean divides.
        mean = {std::max(texel[0], 0.01f), std::max(texel[1], 0.01f), std::max(texel[2], 0.01f)};
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    layerMeans.emplace(path, mean);
    return mean;
}

std::vector<const DrawItem*> SceneRenderer::State::visible(const std::vector<const DrawItem*>& items, const Frustum& frustum,
                                                           Vec3 from, int group, float pixelsPerMetre, bool flat) const {
    std::vector<const DrawItem*> seen;
    seen.reserve(items.size());
    for (const DrawItem* each : items) {
        const DrawItem& item = *each;
        if (item.group != group || !frustum.sees(item.centre, item.radius)) continue;
        if (leftOut && leftOutItem(item)) continue;
        // The sun's square and the cached views take the near versions: their images are drawn seldom.
        if (item.detail != Detail::Always && (flat || nearModelsOnly ? item.detail == Detail::Far
                                                   : (distance(item.centre, from) > quality.farModelDistance) != (item.detail == Detail::Far)))
            continue;
        if (item.radius > 0.0f) {
            const float away = distance(item.centre, from);
            if (away - item.radius > fogOpaqueAt) continue;
            const float pixels = flat ? item.radius * pixelsPerMetre : item.radius * pixelsPerMetre / std::max(away, 0.01f);
            if (pixels < quality.detailPixels) continue;
            // Undergrowth: all of it near, thinned to the quality's share further out, none beyond its distance.
            if (item.undergrowth && (away > quality.undergrowthDistance ||
                                     (away > quality.undergrowthDistance * kUndergrowthWhole && item.thinning >= quality.undergrowthDensity)))
                continue;
        }
        seen.push_back(&item);
    }
    return seen;
}

// Runs of alike items go out as one instanced draw (nearest first, so that
// the depth test spares the pixels behind); skinned items and the terrain one by one.
void SceneRenderer::State::drawItems(const std::vector<const DrawItem*>& items, bool frontToBack) {
    std::vector<const DrawItem*> run;
    for (std::size_t i = 0; i < items.size();) {
        const DrawItem& item = *items[i];
        std::size_t end = i + 1;
        while (end < items.size() && item.batchesWith(*items[end])) ++end;
        const bool instanced = end - i >= kInstancedFrom;
        useLit(item.features | (instanced ? shaders::kInstanced : 0u));
        GlProgram& program = *current;
        program.set("uColor", item.color);
        program.set("uAlphaCutoff", item.alphaCutoff);
        cullBackFaces(item);
        setItemLights(item);
        glBindTexture(GL_TEXTURE_2D, item.texture);
        if (instanced) {
            run.assign(items.begin() + std::ptrdiff_t(i), items.begin() + std::ptrdiff_t(end));
            if (frontToBack) {
                const Vec3 from = eye;
                std::sort(run.begin(), run.end(), [from](const DrawItem* a, const DrawItem* b) {
                    return lengthSquared(a->centre - from) < lengthSquared(b->centre - from);
                });
            }
            instanceMatrices.clear();
            for (const DrawItem* copy : run) instanceMatrices.push_back(copy->model);
            item.mesh->drawInstanced(instanceMatrices.data(), int(instanceMatrices.size()));
        } else {
            program.set("uModel", item.model);
            program.set("uNormalMatrix", item.normalMatrix);
            if (item.palette >= 0) {
                const std::vector<Mat4>& joints = palettes[std::size_t(item.palette)];
                program.setArray("uJoints[0]", joints.data(), std::min<int>(int(joints.size()), kMaxJoints));
            }
            item.mesh->draw();
        }
        ++stats.drawCalls;
        const int triangles = item.mesh->triangleCount() * int(end - i);
        stats.triangles += triangles;
        sinceFlush += triangles;
        if (sinceFlush >= kFlushEvery) {
            glFlush();
            sinceFlush = 0;
        }
        i = end;
    }
}

// Camera-facing quads around each emitter; the emitter keeps only how many
// particles live and how large they may be.
void SceneRenderer::State::drawParticles(const Camera& camera, const Mat4& view) {
    if (leftOut & kParticles) return;
    MeshData quads;
    const Vec3 right = camera.object().right(), up = camera.object().up();
    for (ParticleEmitter* emitter : emitters) {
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
    glDisable(GL_CULL_FACE);
    billboard.use();
    current = nullptr;
    billboard.set("uViewProjection", view);
    billboard.set("uTexture", 0);
    const unsigned puff = TextureCache::instance().glTextureFile(kParticleTexture);
    glBindTexture(GL_TEXTURE_2D, puff ? puff : TextureCache::instance().white());
    particles.draw();
    ++stats.drawCalls;
    stats.triangles += particles.triangleCount();
}
