#pragma once
// The car's engine, gearbox and differential. Each physics tick it turns the
// throttle into engine torque, shares it among the driven wheels through the
// gear, reads the engine speed back from their spin and, when automatic,
// shifts. In neutral the engine revs freely and its reaction torque rocks the
// body about engineOrientation.
//
// Scene fields (newton-metres, rpm, watts, kilogram square metres):
//   poweredWheels          the driven wheels
//   gearRatios             per gear index: 0 reverse, 1 neutral (0), 2 first gear and up
//   finalDriveRatio        multiplies every gear ratio
//   minRPM, maxRPM         idle speed (rpm never reads less) and rev limit
//   maxTorque, torqueRPM   the torque peak
//   maxPower, powerRPM     the power peak; the torque curve is a parabola through both peaks
//   engineInertia, engineBaseFriction, engineRPMFriction
//   engineOrientation      axis of the reaction torque in neutral
//   differentialLockCoefficient   0 is an open differential
//   throttle, throttleInput       written by the car controller
//   automatic, gear, rpm, slipRatio, engineAngularVelo   state
#include <vector>

#include "platform/core/Component.h"

class RigidBody;
class Wheel;

class Drivetrain : public Component {
public:
    static constexpr int kReverse = 0;
    static constexpr int kNeutral = 1;
    static constexpr int kFirstGear = 2;

    std::vector<Ref<Wheel>> poweredWheels;
    std::vector<float> gearRatios;
    float finalDriveRatio = 3.23f;
    float minRPM = 800.0f;
    float maxRPM = 6400.0f;
    float maxTorque = 664.0f;
    float torqueRPM = 4000.0f;
    float maxPower = 317000.0f;
    float powerRPM = 5000.0f;
    float engineInertia = 0.3f;
    float engineBaseFriction = 25.0f;
    float engineRPMFriction = 0.02f;
    Vec3 engineOrientation = Vec3::forward();
    float differentialLockCoefficient = 0.0f;
    float throttle = 0.0f;
    float throttleInput = 0.0f;
    bool automatic = true;
    int gear = kFirstGear;
    float rpm = 0.0f;
    float slipRatio = 0.0f;
    float engineAngularVelo = 0.0f;

    static void describe(ClassBuilder<Drivetrain>& c);

    void onFirstTick() override;
    void onPhysicsTick() override;

    void ShiftUp();
    void ShiftDown();
    // Engine torque at the current rpm, newton-metres.
    float CalcEngineTorque() const;
    // The ratio of the current gear times the final drive; 0 without gears.
    float currentRatio() const;

private:
    void keepGearInRange();
    void revFreely(float engineTorque, float frictionTorque, float dt);
    void driveWheels(float ratio, float engineTorque, float frictionTorque);
    void applyIdleFloor();
    void shiftAutomatically();
    int lastGear() const { return int(gearRatios.size()) - 1; }

    Ref<RigidBody> body_;
};
