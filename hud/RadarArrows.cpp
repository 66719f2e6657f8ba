#include "hud/RadarArrows.h"

#include "flow/GameNames.h"
#include <cmath>

#include "platform/components/Camera.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/base/Log.h"

namespace {
constexpr const char* kNoCameraLine = "RadarArrows must be attach to a camera.";
constexpr const char* kNoArrowLine = "Please attach an arrow texture to the RadarArrow script.";
// The arrows' own conversion to degrees, with pi as the game always wrote it.
constexpr float kDegreesPerRadian = 180.0f / 3.1415927f;
constexpr float kHalfTurn = 180.0f;
}  // namespace

RadarArrows::RadarArrows() : tagToFind(Tag::Enemy) {}

void RadarArrows::describe(ClassBuilder<RadarArrows>& c) {
    c.field("arrow", &RadarArrows::arrow)
        .field("size", &RadarArrows::size)
        .field("tagToFind", &RadarArrows::tagToFind)
        .field("hoverOnScreen", &RadarArrows::hoverOnScreen)
        .field("distanceAbove", &RadarArrows::distanceAbove)
        .field("blindSpot", &RadarArrows::blindSpot)
        .field("hoverAngle", &RadarArrows::hoverAngle)
        .field("xCenter", &RadarArrows::xCenter)
        .field("yCenter", &RadarArrows::yCenter)
        .field("halfSize", &RadarArrows::halfSize)
        .field("screenSlope", &RadarArrows::screenSlope)
        .field("errorless", &RadarArrows::errorless)
        .field("cam", &RadarArrows::cam)
        .op<&RadarArrows::CalculateAngle>("CalculateAngle")
        .op<&RadarArrows::ProjectToEdge>("ProjectToEdge");
}
REGISTER_COMPONENT(RadarArrows);

void RadarArrows::onFirstTick() {
    Camera* own = object().get<Camera>();
    if (!own) {
        Log::instance().write(kNoCameraLine);
        errorless = false;
        return;
    }
    cam = own;
    if (!arrow) {
        Log::instance().write(kNoArrowLine);
        errorless = false;
        return;
    }
    errorless = true;
}

void RadarArrows::onGui() {
    if (!gui::isRepaint() || !errorless || !cam) return;
    measureScreen(cam->pixelWidth(), cam->pixelHeight());
    const std::vector<SceneObject*> targets = World::get().findAllByTag(tagToFind);
    if (targets.empty()) return;
    const Vec3 hoverOffset = hoverDirection() * distanceAbove;
    for (const SceneObject* target : targets) markObject(*target, hoverOffset);
}

void RadarArrows::measureScreen(float width, float height) {
    screenWidth_ = width;
    screenHeight_ = height;
    xCenter = float(int(width) / 2);
    yCenter = float(int(height) / 2);
    screenSlope = height / width;
    halfSize = size * 0.5f;
}

// With the default angle of 270 this is the camera's up axis.
Vec3 RadarArrows::hoverDirection() const {
    const float a = (hoverAngle - kHalfTurn) * kDeg2Rad;
    const SceneObject& view = cam->object();
    return view.right() * std::cos(a) + view.up() * std::sin(a);
}

// A point behind the camera projects flipped through the centre of the view;
// mirroring it about the centre puts it on the side where the object is, so
// one straight behind lands in the blind spot.
void RadarArrows::markObject(const SceneObject& target, Vec3 hoverOffset) {
    Vec3 view = cam->worldToViewport(target.position() + hoverOffset);
    if (view.z == 0.0f) return;
    const bool behind = view.z < 0.0f;
    if (behind) {
        view.x = 1.0f - view.x;
        view.y = 1.0f - view.y;
        if (inBlindSpot(view.x) || inBlindSpot(view.y)) return;
    }
    const Vec2 point{view.x * screenWidth_, screenHeight_ - view.y * screenHeight_};
    const bool onScreen = !behind && point.x >= 0.0f && point.x <= screenWidth_ && point.y >= 0.0f &&
                          point.y <= screenHeight_;
    if (!onScreen)
        drawEdgeArrow(point);
    else if (hoverOnScreen)
        drawHoverArrow(point);
}

bool RadarArrows::inBlindSpot(float mirrored) const {
    return mirrored >= 0.5f - blindSpot / 2.0f && mirrored <= 0.5f + blindSpot / 2.0f;
}

void RadarArrows::drawEdgeArrow(Vec2 point) {
    // At the very centre there is no direction to point in (both operations would give NaN).
    if (point.x == xCenter && point.y == yCenter) return;
    const float angle = CalculateAngle(xCenter, yCenter, point.x, point.y);
    const Vec2 pivot = ProjectToEdge(point.x, point.y);
    gui::rotateAroundPivot(angle, pivot);
    gui::texture({pivot.x - halfSize, pivot.y - halfSize, size, size}, arrow);
    gui::rotateAroundPivot(-angle, pivot);
}

void RadarArrows::drawHoverArrow(Vec2 point) {
    const float offsetAngle = hoverAngle - kHalfTurn;
    const float a = offsetAngle * kDeg2Rad;
    const Vec2 anchor{point.x + std::cos(a) * size, point.y - std::sin(a) * size};
    gui::rotateAroundPivot(kHalfTurn - offsetAngle, anchor);
    gui::texture({anchor.x, anchor.y - halfSize, size, size}, arrow);
    gui::rotateAroundPivot(offsetAngle - kHalfTurn, anchor);
}

// Straight up or down (x2 == x1) gives -90 or 90 through the infinite slope.
float RadarArrows::CalculateAngle(float x1, float y1, float x2, float y2) {
    float angle = std::atan((y2 - y1) / (x2 - x1)) * kDegreesPerRadian;
    if (x2 - x1 < 0.0f) angle += kHalfTurn;
    return angle;
}

// A point on the vertical centre line (dx == 0) has an infinite slope and
// leaves through the top or bottom.
Vec2 RadarArrows::ProjectToEdge(float x, float y) {
    const float dx = x - xCenter;
    const float dy = y - yCenter;
    const float slope = dy / dx;
    if (slope > screenSlope || slope < -screenSlope) {
        float k = (yCenter - halfSize) / dy;
        if (dy >= 0.0f) return {xCenter + dx * k, screenHeight_ - halfSize};
        k = -k;
        return {xCenter + dx * k, halfSize};
    }
    float k = (xCenter - halfSize) / dx;
    if (dx >= 0.0f) return {screenWidth_ - halfSize, yCenter + dy * k};
    k = -k;
    return {halfSize, yCenter + dy * k};
}
