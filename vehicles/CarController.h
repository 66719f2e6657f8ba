#pragma once
// Turns the driver's keys into the car's inputs. While the player is inside
// (controlsEnabled, set by WehicleScript) it smooths W, S, A, D and Left
// Shift into throttle, brake and steering with speed- and slip-dependent
// rates, hands them to the drivetrain and every wheel, shifts on X and Z,
// and shows the speed. Space is the handbrake whether or not anyone drives.
//
// Scene fields (seconds for the times):
//   wheels          every wheel; the first one's maxSteeringAngle scales the drift angle
//   centerOfMass    optional: its local position becomes the body's centre of mass
//   inertiaFactor   multiplies the body's inertia once
//   brake, throttle, throttleInput, steering, handbrake, lastShiftTime   state
//   drivetrain      found at the first tick
//   shiftSpeed      throttle comes back over this long after a manual shift
//   throttleTime, throttleTimeTraction, throttleReleaseTime, throttleReleaseTimeTraction
//   tractionControl cut the throttle while the driven wheels slip
//   steerTime, veloSteerTime, steerReleaseTime, veloSteerReleaseTime
//                   to full lock and back, plus per metre per second of speed
//   steerCorrectionFactor   how much faster steering moves towards the drift angle
//   controlsEnabled the player is driving
//   PlayerInCar     driver figure, shown only while driving
//   mySkin          skin of the speed text
#include <vector>

#include "platform/core/Component.h"
#include "platform/gui/GuiSkin.h"

class Drivetrain;
class RigidBody;
class Wheel;

class CarController : public Component {
public:
    std::vector<Ref<Wheel>> wheels;
    Ref<SceneObject> centerOfMass;
    float inertiaFactor = 1.5f;
    float brake = 0.0f;
    float throttle = 0.0f;
    float throttleInput = 0.0f;
    float steering = 0.0f;
    float lastShiftTime = -1.0f;
    float handbrake = 0.0f;
    Ref<Drivetrain> drivetrain;
    float shiftSpeed = 0.8f;
    float throttleTime = 1.0f;
    float throttleTimeTraction = 10.0f;
    float throttleReleaseTime = 0.5f;
    float throttleReleaseTimeTraction = 0.1f;
    bool tractionControl = true;
    float steerTime = 1.2f;
    float veloSteerTime = 0.1f;
    float steerReleaseTime = 0.6f;
    float veloSteerReleaseTime = 0.0f;
    float steerCorrectionFactor = 4.0f;
    bool controlsEnabled = false;
    Ref<SceneObject> PlayerInCar;
    SkinRef mySkin;

    static void describe(ClassBuilder<CarController>& c);

    void onFirstTick() override;
    void onFrameTick() override;
    void onGui() override;

    // Mean sliding speed of all the wheels' contact patches; 0 without wheels.
    float slipVelo() const;
    // The drift angle as a fraction of the first wheel's steering lock; 0 below 1 m/s.
    float normalisedDrift() const;
    float speedKmh() const;

private:
    struct Keys {
        bool left, right, accelerate, brake, boost, handbrake, shiftUp, shiftDown;
    };
    Keys readKeys() const;
    void showDriver();
    void steer(const Keys& keys, float dt);
    void applyThrottle(const Keys& keys, float dt);
    void applyBrake(const Keys& keys, float dt);
    void applyHandbrake(const Keys& keys, float dt);
    void feedDrivetrain();
    void shiftOnRequest(const Keys& keys);
    void feedWheels();
    float drivenSlip() const;

    Ref<RigidBody> body_;
};
