// The zoom and the aim slide of the shotgun and the sniper rifle: a zero
// zoomSpeed or aimSpeed lands on the target instead of dividing by zero,
// whatever the frame time, and the ordinary steps keep their rates.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/components/Camera.h"
#include "platform/core/World.h"
#include "weapons/FirearmParts.h"

namespace {

struct ZoomCase {
    float start, target, zoomSpeed, dt, expected;
};

TEST(FirearmPartsTest, NarrowViewStepsAndClampsAndNeverDividesByZero) {
    const ZoomCase cases[] = {
        {60.0f, 40.0f, 0.5f, 0.1f, 52.0f},   // 40 / 0.5 degrees per second
        {41.0f, 40.0f, 0.5f, 0.1f, 40.0f},   // raised back to the target
        {60.0f, 40.0f, 0.0f, 0.0f, 40.0f},   // 0 / 0: straight to the target
        {60.0f, 40.0f, 0.0f, 0.02f, 40.0f},  // x / 0: straight to the target
        {60.0f, 40.0f, 0.5f, 0.0f, 60.0f},   // a paused frame keeps the view
    };
    World& world = World::get();
    world.reset();
    Camera* camera = world.createObject("View")->add<Camera>();
    for (const ZoomCase& c : cases) {
        camera->fieldOfView = c.start;
        firearm::narrowView(camera, c.target, c.zoomSpeed, c.dt);
        EXPECT_FLOAT_EQ(camera->fieldOfView, c.expected) << "zoomSpeed " << c.zoomSpeed << " dt " << c.dt;
    }
    world.reset();
}

TEST(FirearmPartsTest, AimSlideLandsOnTheTargetWithoutNaN) {
    World& world = World::get();
    world.reset();
    SceneObject* weapon = world.createObject("Weapon");
    const Vec3 hip{0.25f, -0.25f, 0.5f};
    const Vec3 aim{0.0f, -0.15f, 0.4f};

    weapon->setLocalPosition(hip);
    firearm::slideTowards(*weapon, aim, aim - hip, 0.25f, 0.125f);  // half of the way
    const Vec3 half = weapon->localPosition();
    EXPECT_NEAR(half.x, 0.125f, 1e-5f);
    EXPECT_NEAR(half.z, 0.45f, 1e-5f);

    for (float dt : {0.0f, 0.02f}) {
        weapon->setLocalPosition(aim);
        firearm::slideTowards(*weapon, aim, Vec3{}, 0.0f, dt);  // nothing left to move, no time scale
        const Vec3 p = weapon->localPosition();
        EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
        EXPECT_EQ(p, aim);
    }
    world.reset();
}

}  // namespace
