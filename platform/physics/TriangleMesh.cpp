/*
 * Checks, grows and creates indexed triangle meshes. Each index refers to a place in the vertex
 * list, so the methods that add geometry number the new indices from the vertex count they found
 * on entry. Nothing is checked while adding; valid() does that separately and stops at the first
 * fault.
 */
#include "platform/physics/TriangleMesh.h"

#include <cmath>

namespace {
constexpr float kPlaneHalfSize = 5.0f;
constexpr float kBoxHalfSize = 0.5f;

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

bool TriangleMesh::valid(std::string& error) const {
    if (triangles.size() % 3 != 0) {
        error = "the triangle list has " + std::to_string(triangles.size()) + " indices, not a multiple of 3";
        return false;
    }
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (!finite(vertices[i])) {
            error = "vertex " + std::to_string(i) + " is not a finite point";
            return false;
        }
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || std::size_t(triangles[i]) >= vertices.size()) {
            error = "triangle index " + std::to_string(i) + " is " + std::to_string(triangles[i]) + ", outside 0.." +
                    std::to_string(int(vertices.size()) - 1);
            return false;
        }
    return true;
}

// Each call adds three vertices of its own, even where corners coincide with existing ones: on a
// mesh with 4 vertices the new indices are 4, 5 and 6.
void TriangleMesh::addTriangle(Vec3 a, Vec3 b, Vec3 c) {
    const int first = int(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    triangles.insert(triangles.end(), {first, first + 1, first + 2});
}

void TriangleMesh::append(const TriangleMesh& other) {
    // Taken before the insert below; read afterwards it would count the added vertices too.
    // Appending to 8 vertices turns the other mesh's index 2 into 10.
    const int offset = int(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (int index : other.triangles) triangles.push_back(index + offset);
}

TriangleMesh TriangleMesh::box() {
    const float h = kBoxHalfSize;
    TriangleMesh m;
    m.vertices = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                  {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    // Counter-clockwise seen from outside.
    m.triangles = {0, 2, 1, 0, 3, 2,   // back (-z)
                   4, 5, 6, 4, 6, 7,   // front (+z)
                   0, 4, 7, 0, 7, 3,   // left (-x)
                   1, 2, 6, 1, 6, 5,   // right (+x)
                   3, 7, 6, 3, 6, 2,   // top (+y)
                   0, 1, 5, 0, 5, 4};  // bottom (-y)
    return m;
}

TriangleMesh TriangleMesh::plane() {
    const float h = kPlaneHalfSize;
    TriangleMesh m;
    m.vertices = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    // This order gives both triangles a normal along +y, so the square faces up.
    m.triangles = {0, 2, 1, 0, 3, 2};
    return m;
}
