/*
 * Turns a loaded model into GPU meshes on the first request and hands back the stored result
 * afterwards. get() looks the model up by address, converts each primitive through
 * fromModelPrimitive(), uploads it with any skin data, and stores the lot with the rest pose
 * matrices.
 */
#include "platform/windowed/render/GpuModel.h"

MeshData meshes::fromModelPrimitive(const ModelPrimitive& p) {
    MeshData m;
    m.vertices.resize(p.positions.size());
    for (std::size_t i = 0; i < p.positions.size(); ++i) {
        MeshVertex& v = m.vertices[i];
        v.position = p.positions[i];
        v.normal = i < p.normals.size() ? p.normals[i] : Vec3{0, 1, 0};
        v.uv = i < p.uvs.size() ? p.uvs[i] : Vec2{};
        v.color = i < p.colors.size() ? p.colors[i] : Color::white();
    }
    m.indices = p.indices;
    return m;
}

const GpuModel& GpuModelCache::get(const std::shared_ptr<const Model>& model) {
    auto it = models_.find(model.get());
    // The same address may come back for a new model once the old one is gone.
    if (it != models_.end() && it->second.source.lock() == model) return it->second.gpu;
    Entry entry;
    entry.source = model;
    for (const ModelMesh& mesh : model->meshes) {
        std::vector<GpuPrimitive> primitives;
        for (const ModelPrimitive& p : mesh.primitives) {
            GpuPrimitive gpu;
            gpu.mesh.upload(meshes::fromModelPrimitive(p));
            if (!p.joints.empty()) {
                std::vector<Vec4> joints;
                joints.reserve(p.joints.size());
                // The joint attribute is made of floats; the shader turns them back with int().
                for (const auto& j : p.joints) joints.push_back({float(j[0]), float(j[1]), float(j[2]), float(j[3])});
                // Must follow upload(), since uploadSkin() ignores a mesh without a vertex array.
                gpu.mesh.uploadSkin(joints, p.weights);
            }
            gpu.material = p.material;
            primitives.push_back(std::move(gpu));
        }
        entry.gpu.meshes.push_back(std::move(primitives));
    }
    entry.gpu.rest = nodeMatrices(*model, sampleModelPose(*model, {}));
    // Assigning through the key also replaces a stale entry; map nodes stay put, so the returned
    // reference outlasts later insertions.
    return (models_[model.get()] = std::move(entry)).gpu;
}
