/*
 * Steps an engine, gearbox and differential once per physics tick, starting from the rpm the
 * previous tick left. The torque curve and friction give an engine torque, which either spins the
 * free engine or is split among the driven wheels, and that path also sets engineAngularVelo. Only
 * then is rpm derived, lifted to the idle floor and compared with the shift points, so a gear
 * chosen automatically acts from the next tick.
 */
#include "vehicles/Drivetrain.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/physics/RigidBody.h"
#include "vehicles/Wheel.h"

namespace {
constexpr float kRadPerSecToRPM = 9.549296f;  // 60 / 2π
constexpr float kRPMToRadPerSec = 2.0f * kPi / 60.0f;
// Torque is gone about 167 rpm over the limit, as 0.006 × 167 ≈ 1.
constexpr float kRevLimiterFalloff = 0.006f;  // torque lost per rpm over the limit
constexpr float kClutchSlipRPM = 3000.0f;     // first gear pretends this much more rpm at full throttle
constexpr float kUpshiftBase = 0.5f, kUpshiftPerThrottle = 0.5f;
constexpr float kDownshiftBase = 0.25f, kDownshiftPerThrottle = 0.4f;

float square(float v) { return v * v; }
}  // namespace

void Drivetrain::describe(ClassBuilder<Drivetrain>& c) {
    c.field("poweredWheels", &Drivetrain::poweredWheels)
        .field("gearRatios", &Drivetrain::gearRatios)
        .field("finalDriveRatio", &Drivetrain::finalDriveRatio)
        .field("minRPM", &Drivetrain::minRPM)
        .field("maxRPM", &Drivetrain::maxRPM)
        .field("maxTorque", &Drivetrain::maxTorque)
        .field("torqueRPM", &Drivetrain::torqueRPM)
        .field("maxPower", &Drivetrain::maxPower)
        .field("powerRPM", &Drivetrain::powerRPM)
        .field("engineInertia", &Drivetrain::engineInertia)
        .field("engineBaseFriction", &Drivetrain::engineBaseFriction)
        .field("engineRPMFriction", &Drivetrain::engineRPMFriction)
        .field("engineOrientation", &Drivetrain::engineOrientation)
        .field("differentialLockCoefficient", &Drivetrain::differentialLockCoefficient)
        .field("throttle", &Drivetrain::throttle)
        .field("throttleInput", &Drivetrain::throttleInput)
        .field("automatic", &Drivetrain::automatic)
        .field("gear", &Drivetrain::gear)
        .field("rpm", &Drivetrain::rpm)
        .field("slipRatio", &Drivetrain::slipRatio)
        .field("engineAngularVelo", &Drivetrain::engineAngularVelo)
        .op<&Drivetrain::ShiftUp>("ShiftUp")
        .op<&Drivetrain::ShiftDown>("ShiftDown")
        .op<&Drivetrain::CalcEngineTorque>("CalcEngineTorque");
}
REGISTER_COMPONENT(Drivetrain);

void Drivetrain::onFirstTick() { body_ = object().getInParent<RigidBody>(); }

void Drivetrain::onPhysicsTick() {
    const float dt = Clock::physicsStep();
    keepGearInRange();
    const float ratio = currentRatio();
    const float frictionTorque = engineBaseFriction + rpm * engineRPMFriction;
    // Friction is added before scaling by throttle and revFreely takes it off again, so full
    // throttle nets the curve's torque and closed throttle just the drag.
    const float engineTorque = (CalcEngineTorque() + std::fabs(frictionTorque)) * throttle;
    slipRatio = 0.0f;

    if (ratio == 0.0f)
        revFreely(engineTorque, frictionTorque, dt);
    else
        driveWheels(ratio, engineTorque, frictionTorque);

    slipRatio *= sign(ratio);
    rpm = engineAngularVelo * kRadPerSecToRPM;
    applyIdleFloor();
    if (automatic) shiftAutomatically();
}

// The rise is a parabola from 0 at standstill: with torqueRPM 4000 and maxTorque 664, 2000 rpm
// gives (1 - 0.25) × 664 = 498. With 317000 W at 5000 rpm the power peak has about 605, so 6000
// rpm loses 4 × 58.6 and gives about 430.
float Drivetrain::CalcEngineTorque() const {
    const float r = rpm;
    if (r < 0.0f) return 0.0f;
    float torque;
    if (r < torqueRPM) {
        torque = (1.0f - square(r / torqueRPM - 1.0f)) * maxTorque;
    } else {
        // Torque at the power peak; the parabola falls from the torque peak through it.
        const float powerPeakSpeed = powerRPM * kRPMToRadPerSec;
        const float torqueAtPowerPeak = powerPeakSpeed != 0.0f ? maxPower / powerPeakSpeed : 0.0f;
        const float spread = square(powerRPM - torqueRPM);
        const float falloff = spread != 0.0f ? square(r - torqueRPM) * (maxTorque - torqueAtPowerPeak) / spread : 0.0f;
        torque = maxTorque - falloff;
        if (torque <= 0.0f) torque = 0.0f;
    }
    if (r > maxRPM) torque = std::fmax(torque * (1.0f - kRevLimiterFalloff * (r - maxRPM)), 0.0f);
    return torque;
}

float Drivetrain::currentRatio() const {
    // No table counts as neutral, which also keeps a lastGear() of -1 from becoming an index.
    if (gearRatios.empty()) return 0.0f;
    return gearRatios[std::size_t(clampi(gear, 0, lastGear()))] * finalDriveRatio;
}

void Drivetrain::ShiftUp() {
    if (gear < lastGear()) gear += 1;
}

void Drivetrain::ShiftDown() {
    if (gear > 0) gear -= 1;
}

// A scene or a scenario may write any gear; the ratio table decides what exists.
void Drivetrain::keepGearInRange() {
    if (!gearRatios.empty()) gear = clampi(gear, 0, lastGear());
}

void Drivetrain::revFreely(float engineTorque, float frictionTorque, float dt) {
    if (engineInertia != 0.0f) engineAngularVelo += (engineTorque - frictionTorque) / engineInertia * dt;
    if (RigidBody* body = body_.get()) body->addTorque(-engineOrientation * engineTorque);
}

void Drivetrain::driveWheels(float ratio, float engineTorque, float frictionTorque) {
    std::vector<Wheel*> wheels;
    for (const Ref<Wheel>& w : poweredWheels)
        if (w) wheels.push_back(w.get());
    // Without a wheel there is no spin to read and n would be 0; rpm then rests on the idle floor.
    if (wheels.empty()) {
        engineAngularVelo = 0.0f;
        return;
    }
    const float n = float(wheels.size());
    float meanSpin = 0.0f;
    for (Wheel* w : wheels) meanSpin += w->angularVelocity;
    meanSpin /= n;
    for (Wheel* w : wheels) {
        // Pulls each wheel towards the mean and sums to zero: at 10 and 14 rad/s with coefficient
        // 5 the torques are +10 and -10.
        const float lockingTorque = (meanSpin - w->angularVelocity) * differentialLockCoefficient;
        // Inertia seen through a gear grows with the ratio squared: 0.3 through a ratio of 10 onto
        // two wheels is 0.3 × 100 / 2 = 15 each.
        w->drivetrainInertia = engineInertia * ratio * ratio / n;
        w->driveTorque = ratio * engineTorque / n + lockingTorque;
        w->driveFrictionTorque = frictionTorque * std::fabs(ratio) / n;
        slipRatio += w->slipRatio / n;
    }
    engineAngularVelo = ratio * meanSpin;
}

// Raises rpm but not engineAngularVelo. The curve gives no torque at 0 rpm, so a standing car
// could not pull away without this floor; in first gear at full throttle it is 800 + 3000 = 3800
// rpm.
void Drivetrain::applyIdleFloor() {
    float floor = minRPM;
    if (gear == kFirstGear) floor += throttle * kClutchSlipRPM;
    if (rpm < floor) rpm = floor;
}

// Shift points rise with throttleInput: with maxRPM 6400 they are 3200 up and 1600 down at zero
// input, 6400 up and 4160 down at full. Downshifts stop at first gear, so they never reach
// neutral.
void Drivetrain::shiftAutomatically() {
    if (rpm >= maxRPM * (throttleInput * kUpshiftPerThrottle + kUpshiftBase) && gear < lastGear())
        gear += 1;
    else if (rpm <= maxRPM * (throttleInput * kDownshiftPerThrottle + kDownshiftBase) && gear >= kFirstGear + 1)
        gear -= 1;
    // Braking to a stop engages reverse; braking to a stop in reverse engages first.
    if (throttleInput < 0.0f && rpm <= minRPM) gear = gear == kReverse ? kFirstGear : kReverse;
}
