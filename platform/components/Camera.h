#pragma once
// A view into the world. The headless face draws nothing; it keeps the
// projection so that game code can place markers and arrows on screen.
//
// Scene fields:
//   fieldOfView  vertical, degrees
//   near, far    clip plane distances
//   viewport     the camera's part of the screen as fractions, origin bottom-left
//   pixelRect    the same in pixels of the current screen; writing either writes both
//   depth        cameras with a higher depth draw later, on top
#include "platform/core/Component.h"

class Camera : public Component {
public:
    float fieldOfView = 60.0f;
    float near = 0.3f;
    float far = 1000.0f;
    Rect viewport{0.0f, 0.0f, 1.0f, 1.0f};
    float depth = 0.0f;

    static void describe(ClassBuilder<Camera>& c);

    Rect pixelRect() const;
    void setPixelRect(Rect pixels);
    float pixelWidth() const;
    float pixelHeight() const;

    // x and y run 0..1 across this camera's viewport; z is the signed
    // distance along the camera's forward, negative behind it.
    Vec3 worldToViewport(Vec3 world) const;
    // The same in screen pixels, origin bottom-left.
    Vec3 worldToScreen(Vec3 world) const;

    // Headless: counts the requests.
    void renderNow() { ++renders_; }
    int renderCount() const { return renders_; }

    // The enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main();

private:
    float aspect() const;
    int renders_ = 0;
};
