#pragma once
// Mesh data uploaded to the GPU: one vertex array with its buffers.
#include <vector>

#include "platform/windowed/render/MeshData.h"

class GpuMesh {
public:
    GpuMesh() = default;
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(GpuMesh&& other) noexcept;
    GpuMesh& operator=(GpuMesh&& other) noexcept;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // Replaces the contents, reusing the buffers (meshes that code rewrites every frame).
    void upload(const MeshData& data);
    // Per-vertex joint indices and weights for the skinning shader (model meshes).
    void uploadSkin(const std::vector<Vec4>& joints, const std::vector<Vec4>& weights);
    void draw() const;
    // One draw of `count` copies, each placed by its matrix (plants, rocks, props).
    void drawInstanced(const Mat4* matrices, int count) const;
    int triangleCount() const { return indexCount_ / 3; }

private:
    void release();

    unsigned vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, skinBuffer_ = 0;
    mutable unsigned instanceBuffer_ = 0;  // made on the first instanced draw
    int indexCount_ = 0;
};
