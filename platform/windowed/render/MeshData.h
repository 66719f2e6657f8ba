#pragma once
// Geometry ready for the GPU: the procedural shapes that renderers name, the
// terrain height field and meshes that code writes, as one vertex layout.
// Built on the CPU so that it can be checked without a window.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

class Mesh;
struct HeightGrid;

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Color color = Color::white();
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle

    int triangleCount() const { return int(indices.size() / 3); }
};

namespace meshes {

// Unit-sized shapes centred on their object: a 1 m cube, a 1 m sphere, a
// capsule and a cylinder 2 m tall and 1 m across (along y), a cone 1 m tall
// with a 1 m base, a 10 x 10 m plane facing up.
MeshData box();
MeshData sphere();
MeshData capsule();
MeshData cylinder();
MeshData cone();
MeshData plane();
// The shape a renderer's `mesh` names, or none for a name that is not built in.
std::optional<MeshData> builtIn(std::string_view name);
bool isBuiltIn(std::string_view name);

// A terrain grid from its corner, columns along x and rows along z.
MeshData terrain(const HeightGrid& grid);
// Part of it: `cells` x `cells` cells from the given corner cell (fewer at the grid's edge), placed as in
// the whole, with a point every `step` cells; a `skirt` (metres) hangs a strip down from its edges.
MeshData terrain(const HeightGrid& grid, int firstRow, int firstColumn, int cells, int step, float skirt);
// A mesh that code wrote; missing normals are computed, missing colours are white.
MeshData fromMesh(const Mesh& mesh);

}  // namespace meshes
