/*
 * Scales collider shapes, estimates their volume and turns them into triangles. appendSurface()
 * picks a builder by kind; each adds its vertices after those already in the output and offsets
 * its indices by that count, so several shapes can be gathered into one mesh. It takes only a
 * position and a rotation, so scaled() has to be applied beforehand. Scaling works on a copy, and
 * shared mesh or height data is cloned before it is changed.
 */
#include "platform/physics/ColliderShape.h"

#include <algorithm>
#include <cmath>

namespace {
// Round shapes are baked as this many segments around and this many bands.
constexpr int kRoundSegments = 12;
constexpr int kRoundBands = 6;

Vec3 absolute(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// A point of a capsule or sphere surface: `band` 0..kRoundBands runs from the
// bottom pole to the top, the cylinder part stretching the middle.
Vec3 roundPoint(float radius, float halfCylinder, int band, int segment) {
    // Band 0 gives y = -radius, band 3 the widest ring at y = 0, and band 6 gives y = +radius.
    const float polar = kPi * float(band) / float(kRoundBands);  // 0 at the bottom
    const float around = 2.0f * kPi * float(segment) / float(kRoundSegments);
    const float ring = std::sin(polar) * radius;
    float y = -std::cos(polar) * radius;
    // Doubling the band finds the middle without a division. The middle band stays at 0 here;
    // appendRound() sets its height when there is a cylinder.
    y += band * 2 < kRoundBands ? -halfCylinder : (band * 2 > kRoundBands ? halfCylinder : 0.0f);
    return {std::cos(around) * ring, y, std::sin(around) * ring};
}

void appendRound(float radius, float halfCylinder, int axis, Vec3 position, Quat rotation, Vec3 center,
                 TriangleMesh& out) {
    // Capsules along x or z are the y capsule turned onto that axis.
    const Quat onAxis = axis == 0 ? angleAxis(-90.0f, Vec3::forward()) : axis == 2 ? angleAxis(90.0f, Vec3::right())
                                                                                   : Quat::identity();
    // The centre is added after the turn onto the axis, so `axis` turns the capsule about its own
    // middle and does not move that middle.
    auto place = [&](Vec3 local) { return position + rotation * (center + onAxis * local); };
    // The middle band is split in two so that the cylinder part has height.
    std::vector<Vec3> rings;
    std::vector<int> bandOf;
    for (int band = 0; band <= kRoundBands; ++band) {
        // A capsule of radius 0.5 and height 2 has a half cylinder of 0.5, so its middle ring
        // appears at y = -0.5 and y = 0.5, making 8 rings. A sphere keeps 7.
        const bool middle = band * 2 == kRoundBands && halfCylinder > 0.0f;
        for (int copy = 0; copy < (middle ? 2 : 1); ++copy) {
            for (int s = 0; s < kRoundSegments; ++s) {
                Vec3 p = roundPoint(radius, halfCylinder, band, s);
                if (middle) p.y = copy == 0 ? -halfCylinder : halfCylinder;
                rings.push_back(place(p));
            }
        }
    }
    const int ringCount = int(rings.size()) / kRoundSegments;
    const int first = int(out.vertices.size());
    out.vertices.insert(out.vertices.end(), rings.begin(), rings.end());
    for (int r = 0; r + 1 < ringCount; ++r)
        for (int s = 0; s < kRoundSegments; ++s) {
            const int a = first + r * kRoundSegments + s;
            // The modulo closes the ring: segment 11 is joined to segment 0, with no doubled
            // vertices at the seam.
            const int b = first + r * kRoundSegments + (s + 1) % kRoundSegments;
            const int c = a + kRoundSegments, d = b + kRoundSegments;
            // This order makes the triangles face outwards. At the poles a ring shrinks to a
            // point, so one triangle of each pair there has practically no area.
            out.triangles.insert(out.triangles.end(), {a, c, b, b, c, d});
        }
}

void appendMesh(const TriangleMesh& mesh, Vec3 position, Quat rotation, Vec3 center, TriangleMesh& out) {
    const int first = int(out.vertices.size());
    for (Vec3 v : mesh.vertices) out.vertices.push_back(position + rotation * (center + v));
    for (int index : mesh.triangles) out.triangles.push_back(first + index);
}

void appendTerrain(const HeightGrid& grid, Vec3 position, Quat rotation, TriangleMesh& out) {
    const int rows = grid.rowCount(), columns = grid.columnCount();
    // Fewer than two rows or columns make no cell, and would divide by zero below.
    if (rows < 2 || columns < 2) return;
    // The grid's edges lie on the first and last samples: 5 columns over 100 metres are 25 apart.
    // `size.y` is the extent along z.
    const float dx = grid.size.x / float(columns - 1), dz = grid.size.y / float(rows - 1);
    const int first = int(out.vertices.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out.vertices.push_back(position + rotation * Vec3{float(c) * dx, grid.at(r, c), float(r) * dz});
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            // With 3 columns and an empty output, the cell at row 1, column 0 has corners 3, 4, 6
            // and 7. The winding faces up.
            const int a = first + r * columns + c, b = a + 1, d = a + columns, e = d + 1;
            out.triangles.insert(out.triangles.end(), {a, d, b, b, d, e});
        }
}
}  // namespace

ColliderShape ColliderShape::scaled(Vec3 scale) const {
    const Vec3 s = absolute(scale);
    ColliderShape out = *this;
    // The centre keeps the sign of the scale, so a mirrored object mirrors the offset, while box
    // sizes, radii and heights use its magnitude.
    out.center = ::scale(center, scale);
    switch (kind) {
        case ShapeKind::Box: out.size = ::scale(absolute(size), s); break;
        case ShapeKind::Sphere: out.radius = std::fabs(radius) * std::max({s.x, s.y, s.z}); break;
        case ShapeKind::Capsule: {
            const int a = std::clamp(axis, 0, 2);
            // For axis 1 the other two are z and x. A scale of (2, 3, 1) turns radius 0.5 into 1
            // and height 2 into 6.
            out.radius = std::fabs(radius) * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
            out.height = std::fabs(height) * s[a];
            break;
        }
        case ShapeKind::Mesh:
            // At unit scale the pointer stays shared, so operator==, which compares pointers and
            // not vertices, still finds the shapes equal. Any other scale makes a new copy on each
            // call.
            if (mesh && scale != Vec3::one()) {
                auto copy = std::make_shared<TriangleMesh>(*mesh);
                for (Vec3& v : copy->vertices) v = ::scale(v, scale);
                out.mesh = std::move(copy);
            }
            break;
        case ShapeKind::Terrain:
            if (heights && scale != Vec3::one()) {
                auto copy = std::make_shared<HeightGrid>(*heights);
                copy->size = {heights->size.x * s.x, heights->size.y * s.z};
                copy->height = heights->height * s.y;
                out.heights = std::move(copy);
            }
            break;
    }
    return out;
}

float ColliderShape::volume() const {
    switch (kind) {
        case ShapeKind::Box: return size.x * size.y * size.z;
        case ShapeKind::Sphere: return 4.0f / 3.0f * kPi * radius * radius * radius;
        case ShapeKind::Capsule: {
            // A height below two radii leaves no cylinder, only the sphere. Radius 0.5 and height
            // 2 give 0.785 + 0.524, about 1.309.
            const float cylinder = std::max(0.0f, height - 2.0f * radius);
            return kPi * radius * radius * cylinder + 4.0f / 3.0f * kPi * radius * radius * radius;
        }
        case ShapeKind::Mesh: {
            if (!mesh || mesh->vertices.empty()) return 0.0f;
            // A mesh counts as its bounding box, which needs no closed surface; a mesh flat along
            // an axis gives 0.
            Vec3 lo = mesh->vertices.front(), hi = lo;
            for (Vec3 v : mesh->vertices) {
                lo = minv(lo, v);
                hi = maxv(hi, v);
            }
            const Vec3 extent = hi - lo;
            return extent.x * extent.y * extent.z;
        }
        case ShapeKind::Terrain: return 0.0f;
    }
    return 0.0f;
}

bool ColliderShape::operator==(const ColliderShape& o) const {
    return kind == o.kind && center == o.center && size == o.size && radius == o.radius && height == o.height &&
           axis == o.axis && mesh == o.mesh && heights == o.heights;
}

void appendSurface(const ColliderShape& shape, Vec3 position, Quat rotation, TriangleMesh& out) {
    switch (shape.kind) {
        case ShapeKind::Box: {
            TriangleMesh box = TriangleMesh::box();
            for (Vec3& v : box.vertices) v = ::scale(v, shape.size);
            appendMesh(box, position, rotation, shape.center, out);
            break;
        }
        case ShapeKind::Sphere: appendRound(shape.radius, 0.0f, 1, position, rotation, shape.center, out); break;
        case ShapeKind::Capsule:
            appendRound(shape.radius, std::max(0.0f, shape.height * 0.5f - shape.radius), shape.axis, position, rotation,
                        shape.center, out);
            break;
        case ShapeKind::Mesh:
            if (shape.mesh) appendMesh(*shape.mesh, position, rotation, shape.center, out);
            break;
        case ShapeKind::Terrain:
            if (shape.heights) appendTerrain(*shape.heights, position, rotation, out);
            break;
    }
}
