#pragma once
// One wheel of the car, on an object at the wheel's centre whose up axis is
// the suspension axis. Each physics tick it finds the ground with a ray,
// pushes the body up with a spring and damper, and integrates the tyre in
// sub-steps: slip ratio and slip angle give a force from the magic-formula
// tyre curve, the road's reaction changes the spin, drive and friction
// torques act on it. It lays skid marks while it slips and poses its model.
//
// Scene fields (metres, newtons, newton-metres, degrees for steering):
//   radius, suspensionTravel, damping, inertia
//   grip                  multiplier of the tyre force (the traction helper lowers it)
//   brakeFrictionTorque   at full brake; handbrakeFrictionTorque at full handbrake
//   frictionTorque        rolling friction
//   maxSteeringAngle      at full steering
//   model                 optional visible wheel, posed each tick
//   massFraction          share of the body's mass this wheel carries
//   a, b                  lateral and longitudinal tyre coefficients
// Written by others each tick: driveTorque, driveFrictionTorque,
// drivetrainInertia (drivetrain); brake, handbrake, steering (car
// controller); suspensionForceInput (anti-roll bars). The rest is state.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

class RigidBody;
class Skidmarks;

class Wheel : public Component {
public:
    float radius = 0.34f;
    float suspensionTravel = 0.2f;
    float damping = 5000.0f;
    float inertia = 2.2f;
    float grip = 1.0f;
    float brakeFrictionTorque = 4000.0f;
    float handbrakeFrictionTorque = 0.0f;
    float frictionTorque = 10.0f;
    float maxSteeringAngle = 28.0f;
    Ref<SceneObject> model;
    float massFraction = 0.25f;
    std::vector<float> a = defaultLateralCoefficients();
    std::vector<float> b = defaultLongitudinalCoefficients();
    float driveTorque = 0.0f;
    float driveFrictionTorque = 0.0f;
    float drivetrainInertia = 0.0f;
    float brake = 0.0f;
    float handbrake = 0.0f;
    float steering = 0.0f;
    float suspensionForceInput = 0.0f;
    float angularVelocity = 0.0f;
    float slipRatio = 0.0f;
    float slipVelo = 0.0f;
    float compression = 0.0f;
    float fullCompressionSpringForce = 0.0f;
    Vec3 wheelVelo{};
    Vec3 localVelo{};
    Vec3 groundNormal{};
    float rotation = 0.0f;
    float normalForce = 0.0f;
    Vec3 suspensionForce{};
    Vec3 roadForce{};
    Vec3 up{};
    Vec3 right{};
    Vec3 forward{};
    Quat localRotation{};
    Quat inverseLocalRotation{};
    float slipAngle = 0.0f;
    int lastSkid = -1;
    Ref<RigidBody> body;
    float maxSlip = 0.0f;
    float maxAngle = 0.0f;
    float oldAngle = 0.0f;
    Ref<Skidmarks> skid;

    static std::vector<float> defaultLateralCoefficients();
    static std::vector<float> defaultLongitudinalCoefficients();
    static void describe(ClassBuilder<Wheel>& c);

    void onFirstTick() override;
    void onPhysicsTick() override;

    // The tyre and suspension model, each step a function of the fields above.
    void InitSlipMaxima();
    Vec3 SuspensionForce();
    float SlipRatio() const;
    float SlipAngle() const;
    Vec3 RoadForce();
    Vec3 CombinedForce(float Fz, float slip, float slipAngleRadians) const;
    float CalcLongitudinalForce(float Fz, float slip) const;
    float CalcLateralForce(float Fz, float slipAngleRadians) const;
    float CalcLongitudinalForceUnit(float Fz, float slip) const;
    float CalcLateralForceUnit(float Fz, float slipAngleRadians) const;

    // Total inertia the wheel spins against, and the torque that slows it.
    float totalInertia() const { return inertia + drivetrainInertia; }
    float totalFrictionTorque() const;
    // Steps the slip search took at the last InitSlipMaxima (one curve each).
    int slipSearchSteps = 0;
    int angleSearchSteps = 0;

private:
    struct GroundHit {
        Vec3 point, normal;
        float distance;
    };
    bool findGround(GroundHit& hit) const;
    void rollOnGround(const GroundHit& hit);
    void spinInTheAir(float dt);
    void laySkidMark(const GroundHit& hit, bool onGround);
    void poseModel();
    Vec3 intoWheelAxes(Vec3 world) const;
    void turnBySteering(float degrees);
    float coefficient(const std::vector<float>& table, std::size_t index) const;
};
