/*
 * Keeps one framebuffer with a colour and a depth-stencil renderbuffer, made on the first bind()
 * and remade when the size changes. A frame is drawn after bind(), then either stretched onto the
 * window, left behind by leaveForWindow(), or copied into another framebuffer. These calls change
 * the bound framebuffer, so later drawing goes wherever the last one pointed. A GL context must be
 * current throughout, the destructor included.
 */
#include "platform/windowed/render/FrameTarget.h"

#include <GL/glew.h>

FrameTarget::~FrameTarget() { release(); }

void FrameTarget::bind(int width, int height) {
    if (framebuffer_ == 0 || width != width_ || height != height_) {
        release();
        width_ = width;
        height_ = height;
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

void FrameTarget::blitToWindow(int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Equal sizes map pixel to pixel and need no filtering; otherwise linear filtering smooths the
    // stretch.
    const bool sameSize = windowWidth == width_ && windowHeight == height_;
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
}

void FrameTarget::leaveForWindow(int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
}

// Source and destination have the same size, so nothing is scaled. Nearest filtering is required
// as soon as depth is copied, and the depth formats must match. The viewport is left as it was.
void FrameTarget::copyTo(unsigned framebuffer, int x, int y, bool depth) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width_, y + height_,
                      GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0u), GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// Zeroing the names makes a second call harmless and has the next bind() build new buffers.
void FrameTarget::release() {
    if (!framebuffer_) return;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = colour_ = depth_ = 0;
}
