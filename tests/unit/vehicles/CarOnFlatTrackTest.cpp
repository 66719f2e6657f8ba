// The whole car on a flat track, driven by setting the drivetrain's and
// wheels' inputs directly: it settles without jitter, accelerates through the
// gears to a top speed, and brakes to a stop.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "tests/support/PhysicsTestWorld.h"
#include "tests/support/TestCar.h"

namespace {

class CarOnFlatTrackTest : public PhysicsTestWorld {
protected:
    void SetUp() override {
        PhysicsTestWorld::SetUp();
        TestCar::flatTrack();
        car = TestCar::build();
    }
    void drive(float throttle, float demand, int frames) {
        for (int i = 0; i < frames; ++i) {
            car.drivetrain->throttle = throttle;
            car.drivetrain->throttleInput = demand;
            car.keepStraight();
            run(1);
        }
    }
    TestCar car;
};

TEST_F(CarOnFlatTrackTest, SettlesOnItsSpringsAndStaysStill) {
    run(150);  // 3 s to settle
    const Vec3 settled = car.root->position();
    float fastest = 0;
    for (int i = 0; i < 250; ++i) {
        run(1);
        fastest = std::fmax(fastest, car.speed());
    }
    EXPECT_LT(fastest, 0.01f);
    EXPECT_LT(distance(settled, car.root->position()), 0.01f);
    for (Wheel* w : car.wheels) {
        EXPECT_NEAR(w->compression, 0.5f, 0.05f);  // the static share is half of full compression
        EXPECT_LT(std::fabs(w->angularVelocity), 0.05f);
    }
}

TEST_F(CarOnFlatTrackTest, AcceleratesThroughTheGearsToATopSpeedThenBrakesToAStop) {
    run(50);
    int highestGear = car.drivetrain->gear;
    float speedAt5s = 0;
    for (int second = 0; second < 24; ++second) {
        drive(1, 1, 50);
        highestGear = std::max(highestGear, car.drivetrain->gear);
        if (second == 4) speedAt5s = car.speed();
    }
    const float top = car.speed();
    drive(1, 1, 100);
    EXPECT_GT(speedAt5s, 25.0f);
    EXPECT_GE(highestGear, 4);
    EXPECT_GT(top, 40.0f);
    EXPECT_NEAR(car.speed(), top, 0.01f * top);  // no faster after two more seconds
    EXPECT_LT(std::fabs(car.root->position().x), 1.0f);

    car.brakeAll(1);
    drive(0, -1, 400);
    EXPECT_LT(car.speed(), 0.1f);
    // Braked to a stop, the automatic engages reverse (or first again, as it toggles while braking on).
    EXPECT_TRUE(car.drivetrain->gear == Drivetrain::kReverse || car.drivetrain->gear == Drivetrain::kFirstGear);
}

TEST_F(CarOnFlatTrackTest, ATriggerUnderTheWheelsIsNotGround) {
    SceneObject* zone = world.createObject("Zone");
    zone->setPosition({0, 0.2f, 0});
    BoxCollider* box = zone->add<BoxCollider>();
    box->setSize({10, 0.4f, 10});
    box->setTrigger(true);
    run(150);
    for (Wheel* w : car.wheels) EXPECT_NEAR(w->compression, 0.5f, 0.05f);
}

TEST_F(CarOnFlatTrackTest, InNeutralTheEngineRevsAndRocksTheBody) {
    run(100);
    car.drivetrain->gear = Drivetrain::kNeutral;
    car.drivetrain->automatic = false;
    float rocking = 0;
    for (int i = 0; i < 25; ++i) {
        drive(1, 1, 1);
        rocking = std::fmax(rocking, std::fabs(car.body->angularVelocity().z));
    }
    EXPECT_GT(car.drivetrain->rpm, 5000.0f);
    EXPECT_GT(rocking, 0.01f);
    EXPECT_LT(car.speed(), 0.2f);  // nothing reaches the wheels
}

}  // namespace
