// Renderers, lights, particles and meshes.
#include "tests/support/MediaTestWorld.h"

namespace {

// ---------------------------------------------------------------- render components

TEST_F(MediaTest, VisibleAndOnAreTheEnabledFlag) {
    SceneObject* lamp = create("Lamp");
    auto* renderer = lamp->add<Renderer>();
    auto* light = lamp->add<Light>();
    ASSERT_TRUE(setField(*renderer, "visible", Value(false)));
    EXPECT_FALSE(renderer->enabled());
    renderer->setEnabled(true);
    EXPECT_TRUE(getField(*renderer, "visible").as<bool>());

    ASSERT_TRUE(setField(*light, "on", Value(false)));
    EXPECT_FALSE(light->enabled());
    // Enum fields are set by their lower-case name.
    ASSERT_TRUE(setField(*light, "kind", Value("spot")));
    EXPECT_EQ(light->kind, LightKind::Spot);
    EXPECT_EQ(renderer->mesh, "box");
}

// Eight particles a second at 0.125 s a frame is one birth per frame, and a life of 1 s is eight
// frames. The count therefore climbs by one a frame to 8 and stays there.
TEST_F(MediaTest, ParticlesLiveForTheirEnergy) {
    World::get().setFrameTime(0.125);  // exact in binary, so lives end on a frame
    auto* emitter = create("Smoke")->add<ParticleEmitter>();
    // Equal minimum and maximum leave no random spread, so the counts are exact.
    emitter->minEmission = emitter->maxEmission = 8.0f;
    emitter->minEnergy = emitter->maxEnergy = 1.0f;
    runFrames(5);
    EXPECT_EQ(emitter->liveParticles(), 5);
    runFrames(20);
    EXPECT_EQ(emitter->liveParticles(), 8) << "as many die as are born";
    emitter->emit = false;
    // With births stopped, one particle dies each frame. After seven frames only the youngest is
    // left, and the next frame ends it.
    runFrames(7);
    EXPECT_EQ(emitter->liveParticles(), 1);
    runFrames(1);
    EXPECT_EQ(emitter->liveParticles(), 0);
    emitter->minEmission = emitter->maxEmission = 7.0f;
    // A burst appears at once, without a frame passing, and works although emit is still false.
    emitter->emitBurst();
    EXPECT_EQ(emitter->liveParticles(), 7);
}

// Indices must come in threes and stay below the vertex count, so with four vertices index 4 is
// refused. A refusal returns false and leaves a line in the log.
TEST_F(MediaTest, MeshRefusesTrianglesOutsideItsVerticesAndComputesNormals) {
    Mesh mesh;
    mesh.setVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}});
    EXPECT_FALSE(mesh.setTriangles({0, 1}));
    EXPECT_FALSE(mesh.setTriangles({0, 1, 4}));
    EXPECT_EQ(Log::instance().lines().empty(), false);
    // Both triangles are wound so that their normals point up: the edges (0, 0, 1) and (1, 0, 0)
    // of the first have the cross product (0, 1, 0).
    ASSERT_TRUE(mesh.setTriangles({0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(mesh.triangleCount(), 2);
    mesh.recalculateNormals();
    ASSERT_EQ(mesh.normals().size(), 4u);
    for (Vec3 n : mesh.normals()) expectNear(n, {0, 1, 0});
    // Clearing counts as a change too, so comparing versions reveals it.
    const auto before = mesh.version();
    mesh.clear();
    EXPECT_EQ(mesh.vertexCount(), 0);
    EXPECT_GT(mesh.version(), before);
}

}  // namespace
