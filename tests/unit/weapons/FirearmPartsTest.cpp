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


struct DriftCase {
    float current, speed;
    bool firing;
    float expected;
    const char* what;
};

// The rifle's and the sniper rifle's drift, steps per frame: moving adds the decrease (the rule the
// weapons keep), firing adds the increase, standing still unfired takes the decrease off, and the
// result stays between base and maximum.
TEST(FirearmPartsTest, InaccuracyDriftsWithMovementAndFireWithinItsBounds) {
    const firearm::InaccuracyDrift drift{0.2f, 0.5f, 0.1f, 3.0f};
    const DriftCase cases[] = {
        {1.0f, 0.0f, false, 0.5f, "still, unfired: shrinks"},
        {1.0f, 0.0f, true, 1.2f, "still, firing: grows by the increase"},
        {1.0f, 5.0f, false, 1.5f, "moving, unfired: grows by the decrease"},
        {1.0f, 5.0f, true, 1.7f, "moving and firing: both"},
        {1.0f, 3.0f, false, 1.0f, "at the moving speed itself: neither moving nor still"},
        {0.3f, 0.0f, false, 0.1f, "held at the base"},
        {2.9f, 5.0f, true, 3.0f, "held at the maximum"},
    };
    for (const DriftCase& c : cases)
        EXPECT_FLOAT_EQ(firearm::driftInaccuracy(c.current, c.speed, c.firing, drift), c.expected) << c.what;
    // Where the base lies above the maximum, the base wins.
    EXPECT_FLOAT_EQ(firearm::driftInaccuracy(1.0f, 0.0f, false, {0.2f, 0.5f, 2.0f, 1.0f}), 2.0f);
    EXPECT_FLOAT_EQ(firearm::bodySpeed(nullptr), 0.0f);
}

}  // namespace
