// The drivetrain as functions: the torque curve at chosen rpm, the share of
// torque and inertia each driven wheel gets, the automatic gearbox, and the
// guarded divisions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/World.h"
#include "vehicles/Drivetrain.h"
#include "vehicles/Wheel.h"

namespace {

// Drives a Drivetrain without any car physics: the tests set wheel speeds, inputs and gear by
// hand, call onPhysicsTick() directly and compare what it writes to the wheels and to its own
// fields with formulas worked out here. The wheels are reached through poweredWheels, and the tick
// length comes from the World, so the fixture sets both up before each test.
class DrivetrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::get().reset();
        World::get().setPhysicsStep(0.02f);
        car = World::get().createObject("Car");
        drivetrain = car->add<Drivetrain>();
        // The gear is an index into this list: 0 is reverse, 1 neutral with ratio 0, 2 first gear
        // and 4 the last.
        drivetrain->gearRatios = {-2.66f, 0.0f, 2.66f, 1.78f, 1.3f};
        for (int i = 0; i < 2; ++i) {
            wheels[i] = World::get().createObject("Wheel", car)->add<Wheel>();
            drivetrain->poweredWheels.push_back(wheels[i]);
        }
    }
    void TearDown() override { World::get().reset(); }

    SceneObject* car = nullptr;
    Drivetrain* drivetrain = nullptr;
    Wheel* wheels[2] = {};
};

TEST_F(DrivetrainTest, TorqueCurveRunsThroughBothPeaks) {
    // Tp = 317000 / (5000 * 2π / 60) = 605.4296 N·m
    const double tp = 317000.0 / (5000.0 * 2.0 * M_PI / 60.0);
    struct Case { float rpm; double expected; };
    // Below 4000 rpm the curve is 664 × (1 - (1 - rpm/4000)²), so 2000 gives 498. Above, the drop
    // from 664 to tp grows with the square of the distance: 4 times at 6000, 6.25 times at 6500.
    // Past 6400 the limiter takes off 0.006 per rpm, leaving 0.4 at 6500; at 7000 the factor would
    // be negative, and the torque is 0.
    const std::vector<Case> cases = {
        {-10, 0},
        {0, 0},
        {2000, (1 - 0.25) * 664},
        {4000, 664},
        {5000, tp},
        {6000, 664 - 4.0 * (664 - tp)},
        {6500, (664 - 6.25 * (664 - tp)) * (1 - 0.006 * 100)},
        {7000, 0},  // past the limiter's fall-off
    };
    for (const Case& c : cases) {
        drivetrain->rpm = c.rpm;
        EXPECT_NEAR(drivetrain->CalcEngineTorque(), c.expected, 0.01) << c.rpm;
    }
}

TEST_F(DrivetrainTest, EqualPeakSpeedsKeepTheTorqueFlatInsteadOfDividingByZero) {
    // The torque peak is at 4000 too, so the distance between the peaks, a divisor above the first
    // peak, becomes 0.
    drivetrain->powerRPM = 4000;
    drivetrain->rpm = 5000;
    EXPECT_FLOAT_EQ(drivetrain->CalcEngineTorque(), 664.0f);
    drivetrain->powerRPM = 0;
    EXPECT_FALSE(std::isnan(drivetrain->CalcEngineTorque()));
}

TEST_F(DrivetrainTest, InGearTheTorqueAndInertiaAreSharedAmongTheDrivenWheels) {
    // The mean speed is 15, so a lock coefficient of 2 gives the slower wheel 10 more and the
    // faster one 10 less, leaving the total unchanged.
    wheels[0]->angularVelocity = 10;
    wheels[1]->angularVelocity = 20;
    wheels[0]->slipRatio = 0.1f;
    wheels[1]->slipRatio = 0.3f;
    drivetrain->differentialLockCoefficient = 2;
    drivetrain->rpm = 2000;
    drivetrain->throttle = 0.5f;
    drivetrain->onPhysicsTick();

    const float ratio = 2.66f * 3.23f;
    // Friction is 25 + 40 = 65; this 0.02 is a factor per rpm, not the physics step of the same
    // value.
    const float friction = 25 + 2000 * 0.02f;
    // Friction is added before the throttle scales the sum: (498 + 65) × 0.5 = 281.5. With a ratio
    // of about 8.59, each wheel's half is about 1209.3 before the lock.
    const float engine = ((1 - 0.25f) * 664 + friction) * 0.5f;
    EXPECT_NEAR(wheels[0]->driveTorque, ratio * engine / 2 + (15 - 10) * 2, 0.01f);
    EXPECT_NEAR(wheels[1]->driveTorque, ratio * engine / 2 + (15 - 20) * 2, 0.01f);
    // Inertia passes through the gears with the square of the ratio, friction torque below only
    // with the ratio itself.
    EXPECT_NEAR(wheels[0]->drivetrainInertia, 0.3f * ratio * ratio / 2, 1e-4f);
    EXPECT_NEAR(wheels[0]->driveFrictionTorque, friction * ratio / 2, 1e-3f);
    EXPECT_NEAR(drivetrain->slipRatio, 0.2f, 1e-6f);
    EXPECT_NEAR(drivetrain->engineAngularVelo, ratio * 15, 1e-3f);
    // 1231 rpm from the wheels, under first gear's clutch floor of 800 + 0.5 × 3000.
    EXPECT_FLOAT_EQ(drivetrain->rpm, 2300.0f);
}

TEST_F(DrivetrainTest, InNeutralTheEngineRevsFreely) {
    drivetrain->gear = Drivetrain::kNeutral;
    // Otherwise the gearbox could leave neutral during the tick.
    drivetrain->automatic = false;
    drivetrain->rpm = 1000;
    drivetrain->throttle = 1;
    drivetrain->onPhysicsTick();
    // (T(1000) + Tf - Tf) / 0.3 * 0.02
    const float torque = (1 - 0.75f * 0.75f) * 664;
    // At full throttle the added friction cancels out, leaving T(1000) = 290.5. Over one step that
    // is 290.5 / 0.3 × 0.02 ≈ 19.4 rad/s.
    EXPECT_NEAR(drivetrain->engineAngularVelo, torque / 0.3f * 0.02f, 1e-2f);
    EXPECT_EQ(wheels[0]->driveTorque, 0.0f);
}

TEST_F(DrivetrainTest, ZeroDivisorsAndBadGearsLeaveNoNaN) {
    drivetrain->engineInertia = 0;
    // In neutral the engine speeds up by torque over inertia, so this is the gear in which a zero
    // inertia would be divided by.
    drivetrain->gear = Drivetrain::kNeutral;
    drivetrain->throttle = 1;
    drivetrain->onPhysicsTick();
    EXPECT_FALSE(std::isnan(drivetrain->engineAngularVelo));

    drivetrain->gear = 9;
    // With the automatic off, the change from 9 to 4 comes from limiting the index to the list and
    // not from a shift.
    drivetrain->automatic = false;
    drivetrain->onPhysicsTick();
    EXPECT_EQ(drivetrain->gear, 4);

    // Without driven wheels there is no mean speed to divide out, and the engine speed becomes 0.
    drivetrain->poweredWheels.clear();
    drivetrain->gear = Drivetrain::kFirstGear;
    drivetrain->onPhysicsTick();
    EXPECT_EQ(drivetrain->engineAngularVelo, 0.0f);
    EXPECT_FALSE(std::isnan(drivetrain->rpm));

    drivetrain->gearRatios.clear();
    drivetrain->ShiftUp();
    drivetrain->onPhysicsTick();
    EXPECT_FALSE(std::isnan(drivetrain->rpm));
}

TEST_F(DrivetrainTest, AutomaticShiftsUpAtTheLimitAndNeverPastTheLastOrBelowFirst) {
    // Wheels spinning so that the engine sits at 6400 rpm in the gear under test.
    auto runAt = [&](int gear, float rpm, float throttleInput) {
        // Set on every call, so the gear reached by one check does not carry over to the next.
        drivetrain->gear = gear;
        drivetrain->throttleInput = throttleInput;
        const float ratio = drivetrain->gearRatios[std::size_t(gear)] * 3.23f;
        // Works backwards from engine to wheel: 9.549296 is 60/2π, so 6410 rpm is about 671 rad/s,
        // or 78 at the wheels in first gear. The tick then computes the same rpm from the wheels.
        for (Wheel* w : wheels) w->angularVelocity = rpm / 9.549296f / ratio;
        drivetrain->onPhysicsTick();
        return drivetrain->gear;
    };
    EXPECT_EQ(runAt(2, 6410, 1), 3);   // ≥ 6400 × 1
    EXPECT_EQ(runAt(2, 6300, 1), 2);
    EXPECT_EQ(runAt(2, 3300, 0), 3);   // half throttle demand shifts at 3200
    EXPECT_EQ(runAt(4, 7000, 1), 4);   // the last gear
    EXPECT_EQ(runAt(3, 1000, 0), 2);   // 1000 ≤ 6400 × 0.25
    EXPECT_EQ(runAt(2, 1000, 0), 2);   // never below first
}

TEST_F(DrivetrainTest, BrakingToAStopEngagesReverseAndBrakingInReverseEngagesFirst) {
    for (Wheel* w : wheels) w->angularVelocity = 0;
    drivetrain->throttleInput = -0.5f;
    drivetrain->onPhysicsTick();
    EXPECT_EQ(drivetrain->gear, Drivetrain::kReverse);
    // The same braking input at standstill shifts again, one change per tick.
    drivetrain->onPhysicsTick();
    EXPECT_EQ(drivetrain->gear, Drivetrain::kFirstGear);
}

TEST_F(DrivetrainTest, ManualShiftsStayInsideTheRatios) {
    drivetrain->gear = 4;
    drivetrain->ShiftUp();
    EXPECT_EQ(drivetrain->gear, 4);
    drivetrain->gear = 0;
    drivetrain->ShiftDown();
    EXPECT_EQ(drivetrain->gear, 0);
    // Shifting by hand goes one index at a time, so from reverse it stops in neutral.
    drivetrain->ShiftUp();
    EXPECT_EQ(drivetrain->gear, 1);
}

}  // namespace
