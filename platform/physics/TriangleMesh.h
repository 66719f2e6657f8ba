#pragma once
// A surface as a list of vertices and triangles: what a mesh collider is made
// of, and what the navigation bake reads from the static colliders.
#include <string>
#include <vector>

#include "platform/core/Math.h"

struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle

    int triangleCount() const { return int(triangles.size() / 3); }
    bool empty() const { return triangles.empty(); }
    // Explains the first fault: a count that is not a multiple of three, an
    // index out of range, or a coordinate that is not a number.
    bool valid(std::string& error) const;
    void addTriangle(Vec3 a, Vec3 b, Vec3 c);
    void append(const TriangleMesh& other);

    // The built-in shapes scene files name: a unit cube about the origin, and a
    // 10 x 10 square in the xz plane facing up.
    static TriangleMesh box();
    static TriangleMesh plane();
};
