/*
 * Projects world points into a camera's viewport and onto the screen, and finds the main camera.
 * Of the screen layout only the viewport fractions are stored; pixel sizes and aspect are worked
 * out from App's screen size at each call, so they follow a resize. worldToScreen builds on
 * worldToViewport, which takes the camera's position and rotation from its object.
 */
#include "platform/components/Camera.h"

#include <cmath>

#include "platform/core/App.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace {
constexpr const char* kMainCameraTag = "MainCamera";
// A point in the camera's own plane has no projection; it is treated as just ahead.
constexpr float kMinDepth = 1e-6f;
}  // namespace

void Camera::describe(ClassBuilder<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("near", &Camera::near)
        .field("far", &Camera::far)
        .field("viewport", &Camera::viewport)
        .property("pixelRect", [](const Camera& cam) { return cam.pixelRect(); },
                  [](Camera& cam, Rect pixels) { cam.setPixelRect(pixels); })
        .exclusive("viewport", "pixelRect")
        .field("depth", &Camera::depth)
        .op<&Camera::renderNow>("renderNow");
}
REGISTER_COMPONENT(Camera);

Rect Camera::pixelRect() const {
    const auto w = float(App::screenWidth());
    const auto h = float(App::screenHeight());
    return {viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
}

void Camera::setPixelRect(Rect pixels) {
    const auto w = float(App::screenWidth());
    const auto h = float(App::screenHeight());
    // On a 1920 by 1080 screen, pixels {960, 0, 960, 1080} become the fractions {0.5, 0, 0.5, 1}.
    viewport = {pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h};
}

float Camera::pixelWidth() const { return viewport.width * float(App::screenWidth()); }

float Camera::pixelHeight() const { return viewport.height * float(App::screenHeight()); }

float Camera::aspect() const {
    const float h = pixelHeight();
    return h > 0.0f ? pixelWidth() / h : 1.0f;
}

Vec3 Camera::worldToViewport(Vec3 world) const {
    const Vec3 view = object().inverseTransformDirection(world - object().position());
    // Only the divisor is replaced; the returned z stays the true distance. Behind the camera the
    // divisor is negative, which mirrors x and y, so callers must check the sign of z.
    const float ahead = std::fabs(view.z) < kMinDepth ? kMinDepth : view.z;
    // At 60 degrees and 10 ahead, halfHeight is about 5.77, so a view.y of 5.77 gives 1, the top
    // edge.
    const float halfHeight = std::tan(fieldOfView * kDeg2Rad * 0.5f) * ahead;
    const float halfWidth = halfHeight * aspect();
    return {0.5f + 0.5f * view.x / halfWidth, 0.5f + 0.5f * view.y / halfHeight, view.z};
}

Vec3 Camera::worldToScreen(Vec3 world) const {
    const Vec3 v = worldToViewport(world);
    const Rect px = pixelRect();
    return {px.x + v.x * px.width, px.y + v.y * px.height, v.z};
}

Camera* Camera::main() {
    for (SceneObject* o : World::get().findAllByTag(kMainCameraTag))
        for (Camera* cam : o->getAll<Camera>())
            if (cam->enabled()) return cam;
    return nullptr;
}
