// Cameras: projection, viewport and pixel rectangle, the main camera.
#include "tests/support/MediaTestWorld.h"

namespace {

// ---------------------------------------------------------------- camera

struct ProjectionCase {
    const char* what;
    Vec3 world;
    Vec3 viewport;
};

TEST_F(MediaTest, WorldToViewportProjectsAcrossTheCamerasView) {
    // Fov 60 at 16:9: at 10 m ahead the view is 2·tan(30°)·10 high.
    const float halfHeight = std::tan(30.0f * kDeg2Rad) * 10.0f;
    // The width follows from the height by the screen's shape: about 5.77 · 16/9 = 10.26 at this
    // distance.
    const float halfWidth = halfHeight * 1920.0f / 1080.0f;
    const std::vector<ProjectionCase> cases = {
        {"straight ahead", {0, 1, 10}, {0.5f, 0.5f, 10}},
        {"right edge", {halfWidth, 1, 10}, {1.0f, 0.5f, 10}},
        {"upper left quarter", {-halfWidth / 2, 1 + halfHeight / 2, 10}, {0.25f, 0.75f, 10}},
        {"beyond the right edge", {2 * halfWidth, 1, 10}, {1.5f, 0.5f, 10}},
        {"behind reads negative z", {0, 1, -5}, {0.5f, 0.5f, -5}},
        {"behind and right mirrors", {halfWidth, 1, -10}, {0.0f, 0.5f, -10}},
    };
    // The camera stands at height 1, so points with y 1 lie on its axis and read 0.5. Behind it,
    // the division by a negative depth flips the sides: a point at the right edge gives 0.5 - 0.5
    // = 0.
    auto* camera = create("Eye", {0, 1, 0})->add<Camera>();
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(camera->worldToViewport(c.world), c.viewport);
    }
}

// A yaw of 90 degrees turns the view from +z to +x, and the camera's right from +x to -z.
TEST_F(MediaTest, ProjectionFollowsTheCamerasTurnAndViewport) {
    SceneObject* eye = create("Eye");
    eye->setEulerAngles({0, 90, 0});  // looking along +x
    auto* camera = eye->add<Camera>();
    expectNear(camera->worldToViewport({7, 0, 0}), {0.5f, 0.5f, 7});
    EXPECT_GT(camera->worldToViewport({7, 0, -1}).x, 0.5f) << "-z is to the right of +x";

    camera->viewport = {0.5f, 0.0f, 0.5f, 1.0f};  // the right half of the screen
    // The right half begins at pixel 960 and is 960 wide, so the centre of the view lands at 960 +
    // 480 = 1440.
    expectNear(camera->worldToScreen({7, 0, 0}), {1440, 540, 7});
    EXPECT_FLOAT_EQ(camera->pixelWidth(), 960.0f);
    EXPECT_FLOAT_EQ(camera->pixelHeight(), 1080.0f);
}

// The pixel rectangle is computed from the viewport and the screen size: 192 / 1920 = 0.1 and 960
// / 1920 = 0.5. Writing either one changes both.
TEST_F(MediaTest, PixelRectAndViewportAreOneSetting) {
    auto* camera = create("Eye")->add<Camera>();
    ASSERT_TRUE(setField(*camera, "pixelRect", Value(std::vector<float>{192, 108, 960, 540})));
    EXPECT_EQ(camera->viewport, (Rect{0.1f, 0.1f, 0.5f, 0.5f}));
    EXPECT_EQ(getField(*camera, "pixelRect").as<std::vector<float>>(), (std::vector<float>{192, 108, 960, 540}));

    ASSERT_TRUE(setField(*camera, "viewport", Value(std::vector<float>{0.25f, 0, 0.5f, 1})));
    EXPECT_EQ(camera->pixelRect(), (Rect{480, 0, 960, 1080}));

    // With only the fraction stored, the pixels follow the new screen: 0.25 · 800 = 200 and 0.5 ·
    // 800 = 400.
    App::setScreenSize(800, 600);
    EXPECT_EQ(camera->pixelRect(), (Rect{200, 0, 400, 600})) << "stored as a fraction of the screen";
}

TEST_F(MediaTest, MainCameraIsTheEnabledOneOnAnActiveObjectTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    create("Side camera")->add<Camera>();
    SceneObject* head = create("Head");
    head->setTag("MainCamera");
    // The disabled camera comes first on the tagged object, so the search has to go on to the next
    // component instead of giving up on the object.
    auto* off = head->add<Camera>();
    off->setEnabled(false);
    auto* on = head->add<Camera>();
    EXPECT_EQ(Camera::main(), on);
    head->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
