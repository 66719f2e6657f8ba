// The vehicle camera's angle clamp and the drag and lift forces on the car body.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"
#include "vehicles/AerodynamicResistance.h"
#include "vehicles/VehicleCamera.h"

namespace {

// Checks two vehicle calculations directly, each on a component made in a freshly reset world that
// is reset again afterwards.
TEST(VehicleCameraTest, ClampAngleTakesOffOneTurnThenClamps) {
    World::get().reset();
    VehicleCamera* cam = World::get().createObject("Cam")->add<VehicleCamera>();
    struct Case { float angle, expected; };
    // 370 loses one turn and becomes 10; 350 is within a turn, so it only clamps to 80, as -350
    // does to -20.
    const std::vector<Case> cases = {{10, 10}, {-30, -20}, {90, 80}, {-370, -10}, {370, 10}, {350, 80}, {-350, -20}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(cam->ClampAngle(c.angle, -20, 80), c.expected) << c.angle;
    World::get().reset();
}

TEST(AerodynamicResistanceTest, DragGrowsWithTheSquareOfEachAxisSpeed) {
    World::get().reset();
    AerodynamicResistance* air = World::get().createObject("Car")->add<AerodynamicResistance>();
    // Speeds of -2, 1 and 10 give forces of 24, -8 and -100.
    const Vec3 f = air->dragForce({-2, 1, 10});
    EXPECT_FLOAT_EQ(f.x, 2 * 3 * 4.0f);     // against the motion
    EXPECT_FLOAT_EQ(f.y, -2 * 4 * 1.0f);
    EXPECT_FLOAT_EQ(f.z, -2 * 0.5f * 100.0f);
    World::get().reset();
}

}  // namespace
