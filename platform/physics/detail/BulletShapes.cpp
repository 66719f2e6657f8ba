// Library shapes from our shape descriptions.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

#include "platform/physics/detail/PhysicsState.h"

namespace physics_detail {
namespace {
// Shapes thinner than this would have no inside for the solver to push out of.
constexpr float kThinnest = 1e-3f;
// The library rounds convex shapes by a margin; small ones get a smaller one.
constexpr float kLargestMargin = 0.04f;
// A box's margin is a tenth of its smallest half extent, up to the cap: a half extent of 0.1 gives
// 0.01, while 0.5 would give 0.05 and is held to 0.04.
constexpr float kMarginShare = 0.1f;
constexpr float kHullMargin = 0.01f;

std::unique_ptr<btCollisionShape> box(Vec3 size) {
    // The library takes half extents, and each axis is clamped by itself, so a flat box keeps its
    // other two sizes.
    const btVector3 half = toBt(maxv(size * 0.5f, Vec3{kThinnest, kThinnest, kThinnest}));
    auto shape = std::make_unique<btBoxShape>(half);
    shape->setMargin(std::min(kLargestMargin, half[half.minAxis()] * kMarginShare));
    return shape;
}

std::unique_ptr<btCollisionShape> capsule(float radius, float height, int axis) {
    const float r = std::max(radius, kThinnest);
    // The library wants the length between the two cap centres, not the full height: radius 0.5
    // and height 2 leave 1. A height below two radii gives 0, which is a sphere.
    const float cylinder = std::max(0.0f, height - 2.0f * r);
    switch (axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

void meshShape(const TriangleMesh& mesh, bool solidHull, BuiltShape& out) {
    if (solidHull) {
        auto hull = std::make_unique<btConvexHullShape>();
        // The false puts off the bounds update, so it runs once after the last point instead of
        // once per point.
        for (Vec3 v : mesh.vertices) hull->addPoint(toBt(v), false);
        hull->recalcLocalAabb();
        hull->setMargin(kHullMargin);
        out.shape = std::move(hull);
        return;
    }
    for (Vec3 v : mesh.vertices) out.vertices.insert(out.vertices.end(), {v.x, v.y, v.z});
    out.indices = mesh.triangles;
    // The array keeps pointers into out.vertices and out.indices, so both must be complete before
    // this and must not grow afterwards. Moving the BuiltShape is fine, since a moved vector keeps
    // its buffer.
    out.meshData = std::make_unique<btTriangleIndexVertexArray>(
        mesh.triangleCount(), out.indices.data(), int(3 * sizeof(int)), int(mesh.vertices.size()),
        out.vertices.data(), int(3 * sizeof(btScalar)));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshData.get(), true);
}

// Starts from a real height, not from zero, so a grid lying wholly above zero keeps its true
// lowest value. The grid must have at least one height; both callers get here only after hasGrid.
void heightRange(const HeightGrid& grid, float& lowest, float& highest) {
    lowest = highest = grid.at(0, 0);
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c) {
            lowest = std::min(lowest, grid.at(r, c));
            highest = std::max(highest, grid.at(r, c));
        }
}

void terrainShape(const HeightGrid& grid, BuiltShape& out) {
    const int rows = grid.rowCount(), columns = grid.columnCount();
    // Row-major along z, each row along x: the order the library reads.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) out.heights.push_back(grid.at(r, c));
    float lowest = 0.0f, highest = 0.0f;
    heightRange(grid, lowest, highest);
    // The shape reads out.heights in place, so the vector is filled first and travels with the
    // shape in BuiltShape. The 1 makes y the up axis.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(columns, rows, out.heights.data(), lowest, highest, 1, false);
    // Unscaled samples lie one unit apart, so this sets the cell size: 5 columns over a size of
    // 100 make 4 cells of 25. Heights keep a scale of 1.
    shape->setLocalScaling(btVector3(grid.size.x / float(columns - 1), 1.0f, grid.size.y / float(rows - 1)));
    out.shape = std::move(shape);
}

bool hasGrid(const ColliderShape& s) { return s.heights && s.heights->rowCount() >= 2 && s.heights->columnCount() >= 2; }
}  // namespace

// solidHull matters only for meshes. The result always holds a shape, so callers need no null
// test.
BuiltShape buildShape(const ColliderShape& s, bool solidHull) {
    BuiltShape out;
    switch (s.kind) {
        case ShapeKind::Box: out.shape = box(s.size); break;
        case ShapeKind::Sphere: out.shape = std::make_unique<btSphereShape>(std::max(s.radius, kThinnest)); break;
        case ShapeKind::Capsule: out.shape = capsule(s.radius, s.height, s.axis); break;
        case ShapeKind::Mesh:
            if (s.mesh && !s.mesh->empty()) meshShape(*s.mesh, solidHull, out);
            break;
        case ShapeKind::Terrain:
            if (hasGrid(s)) terrainShape(*s.heights, out);
            break;
    }
    // A mesh or terrain not given yet collides with nothing.
    if (!out.shape) out.shape = std::make_unique<btEmptyShape>();
    return out;
}

// Must agree with buildShape: a terrain without a usable grid became an empty shape there and gets
// no offset here.
btTransform shapeOffset(const ColliderShape& s) {
    btTransform offset = btTransform::getIdentity();
    if (s.kind == ShapeKind::Terrain) {
        if (!hasGrid(s)) return offset;
        // The library centres a height field on the middle of its bounds.
        float lowest = 0.0f, highest = 0.0f;
        heightRange(*s.heights, lowest, highest);
        // Moves the corner of row 0, column 0 back onto the object's position. A 100 x 50 terrain
        // with heights from 2 to 10 gets (50, 6, 25); the range has to be the one terrainShape
        // passed in, or the surface would sit too high or too low.
        offset.setOrigin(btVector3(s.heights->size.x * 0.5f, (lowest + highest) * 0.5f, s.heights->size.y * 0.5f));
        return offset;
    }
    offset.setOrigin(toBt(s.center));
    return offset;
}

}  // namespace physics_detail
