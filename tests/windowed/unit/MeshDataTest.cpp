// The renderer's geometry: built-in shapes, terrain grids and meshes code writes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/components/Mesh.h"
#include "platform/physics/ColliderShape.h"
#include "platform/windowed/render/MeshData.h"

namespace {

// The bounds start inside out, so the first vertex replaces both. A mesh without vertices would
// come out at about -2e9 on each axis, which matches no expected size.
Vec3 extent(const MeshData& m) {
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const MeshVertex& v : m.vertices) {
        lo = minv(lo, v.position);
        hi = maxv(hi, v.position);
    }
    return hi - lo;
}

// An ASSERT here leaves only this helper and the calling test goes on, so the label in each
// message tells which mesh failed. Normals must have unit length to within 1e-4.
void expectWellFormed(const MeshData& m, const std::string& what) {
    ASSERT_FALSE(m.vertices.empty()) << what;
    ASSERT_GT(m.triangleCount(), 0) << what;
    EXPECT_EQ(m.indices.size() % 3, 0u) << what;
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << what;
    for (const MeshVertex& v : m.vertices) ASSERT_NEAR(length(v.normal), 1.0f, 1e-4f) << what;
}

TEST(MeshData, BuiltInShapesHaveTheirDocumentedSizes) {
    const struct {
        const char* name;
        Vec3 size;
    } cases[] = {
        {"box", {1, 1, 1}},      {"sphere", {1, 1, 1}}, {"capsule", {1, 2, 1}},
        {"cylinder", {1, 2, 1}}, {"cone", {1, 1, 1}},   {"plane", {10, 0, 10}},
    };
    for (const auto& c : cases) {
        const auto mesh = meshes::builtIn(c.name);
        ASSERT_TRUE(mesh) << c.name;
        EXPECT_TRUE(meshes::isBuiltIn(c.name));
        expectWellFormed(*mesh, c.name);
        EXPECT_LT(distance(extent(*mesh), c.size), 1e-4f) << c.name;
    }
    // Unknown names are turned away, and so is "terrain": its mesh is made from a height grid, not
    // looked up by name.
    EXPECT_FALSE(meshes::builtIn("teapot"));
    EXPECT_FALSE(meshes::isBuiltIn("terrain"));
}

TEST(MeshData, TerrainFollowsItsGrid) {
    HeightGrid grid;
    grid.size = {8.0f, 4.0f};
    grid.height = 3.0f;
    // Three by three samples make 9 vertices and 2 x 2 cells of two triangles, 8 in all. The
    // middle sample 1 is vertex 4: half of 8 and of 4 across the ground and 1 x 3 high, so (4, 3,
    // 2). The last sample 0.5 is vertex 8, at height 0.5 x 3 = 1.5.
    grid.rows = {{0, 0, 0}, {0, 1, 0}, {0, 0, 0.5f}};
    const MeshData m = meshes::terrain(grid);
    expectWellFormed(m, "terrain");
    EXPECT_EQ(m.vertices.size(), 9u);
    EXPECT_EQ(m.triangleCount(), 8);
    EXPECT_LT(distance(m.vertices[4].position, Vec3{4.0f, 3.0f, 2.0f}), 1e-5f) << "the peak, mid-grid";
    EXPECT_LT(distance(m.vertices[8].position, Vec3{8.0f, 1.5f, 4.0f}), 1e-5f) << "the far corner";
    EXPECT_GT(m.vertices[0].normal.y, 0.0f);
}

TEST(MeshData, CodeWrittenMeshesGetNormalsAndColours) {
    Mesh mesh;
    // The triangle lies flat in the xz plane, so its computed normal must run along y. The check
    // takes either sign and so does not depend on the winding.
    mesh.setVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    ASSERT_TRUE(mesh.setTriangles({0, 1, 2}));
    const MeshData m = meshes::fromMesh(mesh);
    expectWellFormed(m, "skid mark");
    for (const MeshVertex& v : m.vertices) {
        EXPECT_NEAR(std::fabs(v.normal.y), 1.0f, 1e-5f);
        EXPECT_EQ(v.color, Color::white());
    }
    mesh.setColors({Color::black(), Color::black(), Color::black()});
    EXPECT_EQ(meshes::fromMesh(mesh).vertices[1].color, Color::black());
}

}  // namespace
