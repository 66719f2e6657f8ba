/*
 * Holds a collider's triangle surface and fills it from vertex lists, a Mesh, the object's
 * MeshFilter or scene JSON. These end in the setMesh() that takes a TriangleMesh, which validates
 * before it swaps, so a refused surface leaves the old one and its name in place; only the
 * built-in box and plane skip that check. The stored mesh is constant and shared with the shapes
 * handed out, so a change replaces the pointer and then calls fieldsChanged().
 */
#include "platform/physics/MeshCollider.h"
#include "platform/base/JsonTextCheck.h"

#include <nlohmann/json.hpp>

#include "platform/assets/ModelFile.h"
#include "platform/components/MeshFilter.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/base/Log.h"

namespace {
constexpr const char* kCustomMesh = "custom";
constexpr const char* kMeshForms =
    "\"box\", \"plane\", a model {\"asset\": \"models/NAME.glb\"} or {\"vertices\": [[x, y, z], ...], \"triangles\": [i, j, k, ...]}";

// Appends as it reads, so after a failure `out` holds the entries before the bad one; the caller
// passes a local mesh and drops it.
bool readVertices(const nlohmann::json& list, std::vector<Vec3>& out, std::string& error) {
    if (!list.is_array()) {
        error = "\"vertices\" must be a list of [x, y, z]";
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& v = list[i];
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            error = "vertex " + std::to_string(i) + " must be [x, y, z]";
            return false;
        }
        out.push_back({jsonFloat(v[0]), jsonFloat(v[1]), jsonFloat(v[2])});
    }
    return true;
}

bool readTriangles(const nlohmann::json& list, std::vector<int>& out, std::string& error) {
    if (!list.is_array()) {
        error = "\"triangles\" must be a list of vertex indices";
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A number written as 2.0 is refused too, since the parser stores it as floating point.
        if (!list[i].is_number_integer()) {
            error = "triangle index " + std::to_string(i) + " must be a whole number";
            return false;
        }
        out.push_back(list[i].get<int>());
    }
    return true;
}
}  // namespace

void MeshCollider::describe(ClassBuilder<MeshCollider>& c) {
    c.inherit<Collider>().dataField(
        "mesh", [](const MeshCollider& m) { return m.meshName(); },
        [](MeshCollider& m, const std::string& json, std::string& error) { return m.setMeshFromText(json, error); });
}
REGISTER_COMPONENT(MeshCollider);

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ShapeKind::Mesh;
    s.mesh = mesh_;
    return s;
}

bool MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    std::string error;
    if (setMesh(TriangleMesh{std::move(vertices), std::move(triangles)}, error)) return true;
    Log::instance().error("MeshCollider on \"" + object().name() + "\": " + error);
    return false;
}

bool MeshCollider::setMesh(const Mesh& mesh) { return setMesh(mesh.vertices(), mesh.triangles()); }

void MeshCollider::onEnable() {
    // The surface has to be in place before Collider::onEnable() adds this collider to the world.
    // One that was set earlier wins over the MeshFilter's.
    if (!mesh_)
        if (const MeshFilter* filter = object().get<MeshFilter>(); filter && filter->mesh().triangleCount() > 0)
            setMesh(filter->mesh());
    Collider::onEnable();
}

bool MeshCollider::setMesh(TriangleMesh mesh, std::string& error) {
    if (!mesh.valid(error)) return false;
    mesh_ = std::make_shared<const TriangleMesh>(std::move(mesh));
    meshName_ = kCustomMesh;
    fieldsChanged();
    return true;
}

bool MeshCollider::setMeshFromText(const std::string& text, std::string& error) {
    // With exceptions off, malformed text yields a discarded value, which is neither a string nor
    // an object and so ends in the "expected" error below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_string() && (j == "box" || j == "plane")) {
        mesh_ = std::make_shared<const TriangleMesh>(j == "box" ? TriangleMesh::box() : TriangleMesh::plane());
        meshName_ = j.get<std::string>();
        fieldsChanged();
        return true;
    }
    if (j.is_object() && j.contains("asset")) {
        if (!j["asset"].is_string() || j.size() != 1) {
            error = "expected " + std::string(kMeshForms);
            return false;
        }
        AssetRequest request;
        request.kind = Model::kKind;
        request.path = j["asset"].get<std::string>();
        auto model = std::dynamic_pointer_cast<const Model>(loadAsset(request, error));
        if (!model) return false;
        TriangleMesh mesh;
        restTriangles(*model, mesh.vertices, mesh.triangles);
        // A model that could not be read (the game carries on) collides as a unit box.
        if (mesh.triangles.empty()) mesh = TriangleMesh::box();
        if (!setMesh(std::move(mesh), error)) return false;
        // setMesh() has just named the surface "custom", so the path must be written after it.
        meshName_ = request.path;
        return true;
    }
    // The size test refuses extra keys instead of ignoring them.
    if (!j.is_object() || !j.contains("vertices") || !j.contains("triangles") || j.size() != 2) {
        error = "expected " + std::string(kMeshForms);
        return false;
    }
    TriangleMesh mesh;
    // Stops at the first failure, so `error` keeps the message of the list that was read first.
    if (!readVertices(j["vertices"], mesh.vertices, error) || !readTriangles(j["triangles"], mesh.triangles, error))
        return false;
    return setMesh(std::move(mesh), error);
}
