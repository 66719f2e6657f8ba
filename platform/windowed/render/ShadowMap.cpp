/*
 * Owns a depth texture and the framebuffer that draws into it, both built by make on first use and
 * again when the size changes. A pass starts with begin, which clears the depth, or with
 * beginFrom, which starts from another map's depth, and finishes with end. viewProjection gives
 * the matrix for such a pass and touches no GL state.
 */
#include "platform/windowed/render/ShadowMap.h"

#include <GL/glew.h>

namespace {

// View looks down +z; depth runs -1 at `near` to 1 at `far`.
Mat4 orthographic(float halfSize, float near, float far) {
    // With near 0 and far 200, z 0 maps to -1, z 100 to 0 and z 200 to 1.
    Mat4 a;
    a.m[0] = 1.0f / halfSize;
    a.m[5] = 1.0f / halfSize;
    a.m[10] = 2.0f / (far - near);
    a.m[14] = -(far + near) / (far - near);
    return a;
}

}  // namespace

ShadowMap::~ShadowMap() { release(); }

void ShadowMap::make(int size) {
    if (size != size_) {
        release();
        size_ = size;
        glGenTextures(1, &depth_);
        glBindTexture(GL_TEXTURE_2D, depth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling now returns the result of comparing a reference depth with the stored one, not
        // the depth itself.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
}

void ShadowMap::begin(int size) {
    make(size);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    // glClear obeys the depth mask, so depth writes must be on here.
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::beginFrom(const ShadowMap& other) {
    make(other.size_);
    // A straight copy of the texels where the driver has one: a blit of depth is drawn as a pass of its own.
    if (GLEW_ARB_copy_image) {
        glCopyImageSubData(other.depth_, GL_TEXTURE_2D, 0, 0, 0, 0, depth_, GL_TEXTURE_2D, 0, 0, 0, 0, size_, size_, 1);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, other.framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
        glBlitFramebuffer(0, 0, size_, size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    // The blit path left the other map bound for reading; this binds both targets to this one.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
}

void ShadowMap::beginFrom(const ShadowMap& other, const std::vector<Texels>& changed) {
    if (size_ != other.size_ || !GLEW_ARB_copy_image) {
        beginFrom(other);
        return;
    }
    // Texels outside these squares keep what the last pass left, so every square drawn over since
    // the last copy must be listed.
    for (const Texels& t : changed)
        if (t.width > 0 && t.height > 0)
            glCopyImageSubData(other.depth_, GL_TEXTURE_2D, 0, t.x, t.y, 0, depth_, GL_TEXTURE_2D, 0, t.x, t.y, 0, t.width, t.height, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
}

// The viewport stays at the map's size, so the caller sets its own afterwards.
void ShadowMap::end() const { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

Mat4 ShadowMap::viewProjection(Vec3 sunDirection, Vec3 centre, float radius, float depth) {
    // Half the depth back along the rays puts the centre at clip depth 0.
    const Vec3 eye = centre - sunDirection * (depth * 0.5f);
    return orthographic(radius, 0.0f, depth) * lookAtView(eye, lookRotation(sunDirection));
}

void ShadowMap::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depth_) glDeleteTextures(1, &depth_);
    framebuffer_ = depth_ = 0;
    size_ = 0;
}
