/*
 * Keeps one indexed triangle mesh in GL buffers and draws it singly or as many copies. upload()
 * makes the vertex array and fills it; uploadSkin() and drawInstanced() later attach further
 * buffers to that same vertex array, so they do nothing until upload() has run. The vertex array
 * remembers the attribute layouts and the index buffer, so a draw needs to bind nothing else.
 * release() returns the object to its empty state, in which vertexArray_ is 0.
 */
#include "platform/windowed/render/GpuMesh.h"

#include <GL/glew.h>

#include <cstddef>
#include <utility>

namespace {
// The vertex layout every shader of the renderer reads.
constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kColor = 3;
// Skinned meshes add joints and weights; instanced draws a matrix per copy (four columns).
constexpr GLuint kJoints = 4, kWeights = 5, kInstance = 6;

// The pointer call records whichever buffer is bound to GL_ARRAY_BUFFER, so the vertex array and
// the vertex buffer must both be bound first.
void attribute(GLuint index, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offset));
}
}  // namespace

GpuMesh::GpuMesh(const MeshData& data) { upload(data); }

GpuMesh::~GpuMesh() { release(); }

GpuMesh::GpuMesh(GpuMesh&& other) noexcept { *this = std::move(other); }

GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
    if (this == &other) return *this;
    // Once this mesh's own names are 0, the swaps leave `other` empty and its destructor deletes
    // nothing.
    release();
    std::swap(vertexArray_, other.vertexArray_);
    std::swap(vertexBuffer_, other.vertexBuffer_);
    std::swap(indexBuffer_, other.indexBuffer_);
    std::swap(skinBuffer_, other.skinBuffer_);
    std::swap(instanceBuffer_, other.instanceBuffer_);
    std::swap(indexCount_, other.indexCount_);
    return *this;
}

void GpuMesh::upload(const MeshData& data) {
    if (!vertexArray_) {
        glGenVertexArrays(1, &vertexArray_);
        glGenBuffers(1, &vertexBuffer_);
        glGenBuffers(1, &indexBuffer_);
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        attribute(kPosition, 3, offsetof(MeshVertex, position));
        attribute(kNormal, 3, offsetof(MeshVertex, normal));
        attribute(kUv, 2, offsetof(MeshVertex, uv));
        attribute(kColor, 4, offsetof(MeshVertex, color));
    }
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_DYNAMIC_DRAW);
    // No bind is needed here: the vertex array bound above carries the index buffer attached when
    // it was made.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_DYNAMIC_DRAW);
    indexCount_ = int(data.indices.size());
    glBindVertexArray(0);
}

void GpuMesh::draw() const {
    if (!vertexArray_ || indexCount_ == 0) return;
    glBindVertexArray(vertexArray_);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

void GpuMesh::uploadSkin(const std::vector<Vec4>& joints, const std::vector<Vec4>& weights) {
    if (!vertexArray_ || joints.size() != weights.size()) return;
    if (!skinBuffer_) glGenBuffers(1, &skinBuffer_);
    // Joints and weights share one buffer, all joints first; with 100 vertices the weights start
    // at byte 100 * sizeof(Vec4). That offset moves with the count, so the pointers are set again
    // on every upload.
    std::vector<Vec4> both(joints);
    both.insert(both.end(), weights.begin(), weights.end());
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, skinBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(both.size() * sizeof(Vec4)), both.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kJoints);
    glVertexAttribPointer(kJoints, 4, GL_FLOAT, GL_FALSE, sizeof(Vec4), nullptr);
    glEnableVertexAttribArray(kWeights);
    glVertexAttribPointer(kWeights, 4, GL_FLOAT, GL_FALSE, sizeof(Vec4),
                          reinterpret_cast<const void*>(joints.size() * sizeof(Vec4)));
    glBindVertexArray(0);
}

void GpuMesh::drawInstanced(const Mat4* matrices, int count) const {
    if (!vertexArray_ || indexCount_ == 0 || count <= 0) return;
    glBindVertexArray(vertexArray_);
    // The layout is recorded once, since refilling the same buffer below keeps its name and so the
    // pointers. Column 2, for one, is attribute 8 at byte 32.
    if (!instanceBuffer_) {
        glGenBuffers(1, &instanceBuffer_);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        for (GLuint column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(kInstance + column);
            glVertexAttribPointer(kInstance + column, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                                  reinterpret_cast<const void*>(column * 4 * sizeof(float)));
            glVertexAttribDivisor(kInstance + column, 1);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::size_t(count) * sizeof(Mat4)), matrices, GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, count);
    glBindVertexArray(0);
}

void GpuMesh::release() {
    // The other buffers exist only alongside a vertex array, so this one test covers them, and a
    // second release does nothing.
    if (!vertexArray_) return;
    if (skinBuffer_) glDeleteBuffers(1, &skinBuffer_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    skinBuffer_ = instanceBuffer_ = 0;
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    vertexArray_ = vertexBuffer_ = indexBuffer_ = 0;
    indexCount_ = 0;
}
