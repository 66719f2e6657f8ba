#pragma once
// What a collider is made of, in our own terms. The physics seam turns it into
// the library's shapes; the navigation bake turns it into triangles.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/TriangleMesh.h"

// A terrain: rows of heights along z, each row a list of heights along x, from
// 0 to 1, scaled by `height`. It spans `size` (x, z) from its object's position.
struct HeightGrid {
    Vec2 size{};
    float height = 0.0f;
    std::vector<std::vector<float>> rows;

    int rowCount() const { return int(rows.size()); }
    int columnCount() const { return rows.empty() ? 0 : int(rows.front().size()); }
    float at(int row, int column) const { return rows[std::size_t(row)][std::size_t(column)] * height; }
};

enum class ShapeKind { Box, Sphere, Capsule, Mesh, Terrain };

struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{};        // in the collider object's own (scaled) space
    Vec3 size{1, 1, 1};   // box
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule, cap to cap
    int axis = 1;         // capsule: 0 x, 1 y, 2 z
    std::shared_ptr<const TriangleMesh> mesh;
    std::shared_ptr<const HeightGrid> heights;

    // The same shape with its object's scale applied: spheres take the largest
    // scale, capsules the largest across their axis, meshes and terrains scale
    // point by point.
    ColliderShape scaled(Vec3 scale) const;
    // Volume of the scaled shape, for sharing a body's mass between colliders.
    float volume() const;

    bool operator==(const ColliderShape& other) const;
};

// Appends the surface of a scaled shape placed at a world pose (the pose of
// its object; `center` is applied here).
void appendSurface(const ColliderShape& scaledShape, Vec3 position, Quat rotation, TriangleMesh& out);
