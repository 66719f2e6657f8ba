/*
 * Stores mesh arrays, checks triangle indices and derives normals from the faces. The setters
 * replace a whole array and raise the version once per call. Vertices must be set before
 * triangles, because setTriangles checks against the vertices held at that moment; setVertices
 * does not check the existing triangles again.
 */
#include "platform/components/Mesh.h"

#include <string>
#include <utility>

#include "platform/base/Log.h"

void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    uvs_.clear();
    triangles_.clear();
    changed();
}

void Mesh::setVertices(std::vector<Vec3> vertices) {
    vertices_ = std::move(vertices);
    changed();
}

void Mesh::setNormals(std::vector<Vec3> normals) {
    normals_ = std::move(normals);
    changed();
}

void Mesh::setTangents(std::vector<Vec4> tangents) {
    tangents_ = std::move(tangents);
    changed();
}

void Mesh::setColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    changed();
}

void Mesh::setUvs(std::vector<Vec2> uvs) {
    uvs_ = std::move(uvs);
    changed();
}

bool Mesh::setTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::instance().error("mesh triangles: " + std::to_string(triangles.size()) +
                              " indices, expected a multiple of 3");
        return false;
    }
    // The whole list is checked before anything is stored, so a refused list leaves the old
    // triangles and version as they were. With 4 vertices, index 4 is refused.
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || triangles[i] >= vertexCount()) {
            Log::instance().error("mesh triangles: index " + std::to_string(i) + " is " + std::to_string(triangles[i]) +
                                  ", expected 0 to " + std::to_string(vertexCount() - 1));
            return false;
        }
    triangles_ = std::move(triangles);
    changed();
    return true;
}

void Mesh::recalculateNormals() {
    std::vector<Vec3> sums(vertices_.size());
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const auto a = std::size_t(triangles_[i]), b = std::size_t(triangles_[i + 1]), c = std::size_t(triangles_[i + 2]);
        // Vertices replaced by fewer since the triangles were set.
        if (a >= sums.size() || b >= sums.size() || c >= sums.size()) continue;
        // Unnormalised, so larger faces weigh more.
        const Vec3 face = cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // The cross product is twice as long as the face's area: a right-angled face with sides 2
        // and 2 adds length 4, one with sides 1 and 1 adds length 1.
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
    for (Vec3& n : sums) n = normalize(n);
    setNormals(std::move(sums));
}
