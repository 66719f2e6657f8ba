#pragma once
// An off-screen colour and depth buffer the scene is drawn into at the render
// scale, then stretched onto the window. Lets the GUI stay sharp at any scale
// and the screen size the game sees differ from the window's (a scenario's).
class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Makes the buffers this size if they are not, and draws into them.
    void bind(int width, int height);
    // Stretches the colour onto the window's framebuffer.
    void blitToWindow(int windowWidth, int windowHeight) const;
    // Binds the window's framebuffer without the stretch (a measurement leaving it out).
    void leaveForWindow(int windowWidth, int windowHeight) const;
    // Copies all of it, pixel for pixel, into `framebuffer` at (x, y); the depth too when asked
    // (the other buffer must then be a FrameTarget's).
    void copyTo(unsigned framebuffer, int x, int y, bool depth) const;
    unsigned framebuffer() const { return framebuffer_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();

    unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};
