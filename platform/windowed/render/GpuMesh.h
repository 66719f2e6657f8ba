#pragma once
// Mesh data uploaded to the GPU: one vertex array with its buffers.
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
    void draw() const;
    int triangleCount() const { return indexCount_ / 3; }

private:
    void release();

    unsigned vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    int indexCount_ = 0;
};
