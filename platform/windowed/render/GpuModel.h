#pragma once
// A model file's meshes on the GPU: one mesh per primitive, with the joints
// and weights of skinned ones, and each primitive's material.
#include <map>
#include <memory>
#include <vector>

#include "platform/assets/ModelFile.h"
#include "platform/windowed/render/GpuMesh.h"

struct GpuPrimitive {
    GpuMesh mesh;
    int material = -1;
};

struct GpuModel {
    // By mesh index, then primitive.
    std::vector<std::vector<GpuPrimitive>> meshes;
    // Model-space node matrices of the rest pose, for models that no clip moves.
    std::vector<Mat4> rest;
};

namespace meshes {
// A model primitive in the renderer's vertex layout (white where it has no colours).
MeshData fromModelPrimitive(const ModelPrimitive& primitive);
}  // namespace meshes

class GpuModelCache {
public:
    // Uploaded on first use; kept while the model asset lives.
    const GpuModel& get(const std::shared_ptr<const Model>& model);
    void clear() { models_.clear(); }

private:
    struct Entry {
        std::weak_ptr<const Model> source;
        GpuModel gpu;
    };
    std::map<const Model*, Entry> models_;
};
