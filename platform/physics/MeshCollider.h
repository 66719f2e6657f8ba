#pragma once
// A collider made of triangles. Static, it collides with its exact surface; on
// a body it collides as the convex hull of its vertices, since a moving hollow
// surface has no inside to push things out of. Added without a surface to an
// object with a MeshFilter, it takes that mesh as it is then.
//
// Scene fields:
//   mesh   "box" (a unit cube), "plane" (10 x 10, facing up), or
//          {"vertices": [[x, y, z], ...], "triangles": [i, j, k, ...]}
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"

class Mesh;

class MeshCollider : public Collider {
public:
    static void describe(ClassBuilder<MeshCollider>& c);
    ColliderShape shape() const override;

    // Replaces the surface (a MeshFilter's mesh, say). A surface that does not
    // hold together is refused with one log line, and the old one stays.
    bool setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    bool setMesh(TriangleMesh mesh, std::string& error);
    bool setMesh(const Mesh& mesh);
    // Null until a surface is given.
    const TriangleMesh* mesh() const { return mesh_.get(); }
    // "box", "plane", "custom", or "" when there is none.
    const std::string& meshName() const { return meshName_; }

    // The scene field, as JSON text.
    bool setMeshFromText(const std::string& json, std::string& error);

    void onEnable() override;

private:
    std::shared_ptr<const TriangleMesh> mesh_;
    std::string meshName_;
};
