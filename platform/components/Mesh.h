#pragma once
// Geometry built by code (skid marks, procedural shapes): per-vertex arrays
// and a triangle list of vertex indices, three per triangle. Any size.
// Every change bumps version(), so renderers and colliders know to rebuild.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

class Mesh {
public:
    void clear();

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec4>& tangents() const { return tangents_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<int>& triangles() const { return triangles_; }
    int vertexCount() const { return int(vertices_.size()); }
    int triangleCount() const { return int(triangles_.size() / 3); }

    void setVertices(std::vector<Vec3> vertices);
    void setNormals(std::vector<Vec3> normals);
    void setTangents(std::vector<Vec4> tangents);
    void setColors(std::vector<Color> colors);
    void setUvs(std::vector<Vec2> uvs);
    // Refused, with one log line, when the count is not a multiple of three
    // or an index is outside the vertices set so far.
    bool setTriangles(std::vector<int> triangles);

    // Area-weighted face normals averaged at each vertex.
    void recalculateNormals();

    std::uint64_t version() const { return version_; }

private:
    void changed() { ++version_; }

    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec4> tangents_;
    std::vector<Color> colors_;
    std::vector<Vec2> uvs_;
    std::vector<int> triangles_;
    std::uint64_t version_ = 0;
};
