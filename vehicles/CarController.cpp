/*
 * Turns keys and touch controls into steering, throttle, brake and handbrake values that ease
 * towards their targets, and hands them to the drivetrain and the wheels. Each frame reads the
 * controls once and passes that one snapshot through the steps. The order matters: braking comes
 * after the throttle because it overrides it, and the results are handed on only after both. The
 * drivetrain's slip ratio comes back as input and sets how fast throttle and brake may change. The
 * speed display is drawn separately, while the controls are enabled.
 */
#include "vehicles/CarController.h"

#include <cmath>

#include "flow/InputActions.h"
#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/base/TextFormat.h"
#include "vehicles/Drivetrain.h"
#include "vehicles/SoundController.h"
#include "vehicles/Wheel.h"

namespace {
constexpr float kDriftMinSpeed = 1.0f;       // m/s; slower, the drift angle means nothing
constexpr float kDegToRad = 0.017453292f;
constexpr float kGripSlip = 0.1f;            // driven-wheel slip under which the throttle rises freely
constexpr float kTractionSlip = 0.2f;        // slip over which the traction rates apply
constexpr float kMsToKmh = 3.6f;
constexpr float kSpeedLabelFromBottom = 50.0f;
constexpr Rect kCaptionRect{40.0f, 0.0f, 100.0f, 400.0f};
constexpr Rect kSpeedRect{100.0f, 0.0f, 100.0f, 400.0f};
constexpr const char* kSpeedCaption = "KM/H : ";
// A rate over zero seconds is instant: one step covers any of the value ranges (at most 2 wide).
constexpr float kInstantStep = 2.0f;
constexpr float kStickAsKey = 0.5f;  // a stick pushed this far holds the direction's key, as a pad's does

// The share of a full 0 to 1 travel covered in this frame: 0.02 s over 0.5 s is 0.04. Callers
// clamp the sum, so the oversized instant step lands on the limit.
float stepOver(float dt, float seconds) { return seconds > 0.0f ? dt / seconds : kInstantStep; }
}  // namespace

// slipVelo is worked out from the wheels on each read, so its setter ignores what is written.
void CarController::describe(ClassBuilder<CarController>& c) {
    c.field("wheels", &CarController::wheels)
        .field("centerOfMass", &CarController::centerOfMass)
        .field("inertiaFactor", &CarController::inertiaFactor)
        .field("brake", &CarController::brake)
        .field("throttle", &CarController::throttle)
        .field("throttleInput", &CarController::throttleInput)
        .field("steering", &CarController::steering)
        .field("lastShiftTime", &CarController::lastShiftTime)
        .field("handbrake", &CarController::handbrake)
        .field("drivetrain", &CarController::drivetrain)
        .field("shiftSpeed", &CarController::shiftSpeed)
        .field("throttleTime", &CarController::throttleTime)
        .field("throttleTimeTraction", &CarController::throttleTimeTraction)
        .field("throttleReleaseTime", &CarController::throttleReleaseTime)
        .field("throttleReleaseTimeTraction", &CarController::throttleReleaseTimeTraction)
        .field("tractionControl", &CarController::tractionControl)
        .field("steerTime", &CarController::steerTime)
        .field("veloSteerTime", &CarController::veloSteerTime)
        .field("steerReleaseTime", &CarController::steerReleaseTime)
        .field("veloSteerReleaseTime", &CarController::veloSteerReleaseTime)
        .field("steerCorrectionFactor", &CarController::steerCorrectionFactor)
        .field("controlsEnabled", &CarController::controlsEnabled)
        .field("PlayerInCar", &CarController::PlayerInCar)
        .field("mySkin", &CarController::mySkin)
        .property("slipVelo", [](const CarController& car) { return car.slipVelo(); }, [](CarController&, float) {});
}
REGISTER_COMPONENT(CarController);

void CarController::onFirstTick() {
    body_ = object().get<RigidBody>();
    if (RigidBody* body = body_.get()) {
        if (centerOfMass) body->setCenterOfMass(centerOfMass->localPosition());
        // Scales the tensor the body has now, so running this a second time would apply the factor
        // twice.
        body->setInertiaTensor(body->inertiaTensor() * inertiaFactor);
    }
    // Replaces whatever the scene put in this field with the drivetrain found on this object.
    drivetrain = object().get<Drivetrain>();
}

void CarController::onFrameTick() {
    const float dt = Clock::deltaTime();
    const Keys keys = readKeys();
    showDriver();
    steer(keys, dt);
    applyThrottle(keys, dt);
    applyBrake(keys, dt);
    applyHandbrake(keys, dt);
    feedDrivetrain();
    // Runs after feedDrivetrain, so the throttle cut of a new shift first shows in the next
    // frame's value.
    shiftOnRequest(keys);
    feedWheels();
}

// Keys other than Space count only while the player drives; in automatic
// reverse the accelerate and brake keys swap. The on-screen stick drives as
// the keys do, and the touch Jump and Run buttons are the handbrake and boost
// (Space and Left Shift on the keyboard).
CarController::Keys CarController::readKeys() const {
    const InputFace& in = Input::plain();
    const InputFace& touch = Input::touch();
    const bool on = controlsEnabled;
    const float across = touch.axis(Axis::Horizontal);
    const float along = touch.axis(Axis::Vertical);
    Keys keys{};
    keys.left = on && (in.keyHeld(Key::A) || across <= -kStickAsKey);
    keys.right = on && (in.keyHeld(Key::D) || across >= kStickAsKey);
    keys.accelerate = on && (in.keyHeld(Key::W) || along >= kStickAsKey);
    keys.brake = on && (in.keyHeld(Key::S) || along <= -kStickAsKey);
    keys.boost = on && (in.keyHeld(Key::LeftShift) || touch.held(Button::Run));
    keys.handbrake = in.keyHeld(Key::Space) || touch.held(Button::Jump);
    keys.shiftUp = on && in.keyPressed(Key::X);
    keys.shiftDown = on && in.keyPressed(Key::Z);
    // Swapping comes after all inputs are read, so it covers the on-screen stick too. In reverse
    // the brake key then raises the throttle and the accelerate key brakes. Boost is not swapped.
    if (on && drivetrain && drivetrain->automatic && drivetrain->gear == Drivetrain::kReverse)
        std::swap(keys.accelerate, keys.brake);
    return keys;
}

void CarController::showDriver() {
    SoundController::playerIn = controlsEnabled;
    if (SceneObject* driver = PlayerInCar.get()) driver->setActive(controlsEnabled);
}

// The angle between travel and heading as a share of the first wheel's full lock: a slide of 15
// degrees with a lock of 30 gives 0.5 in size. It is on the same scale as steering, so steer can
// compare the two, but it may go beyond 1.
float CarController::normalisedDrift() const {
    const RigidBody* body = body_.get();
    const Wheel* first = wheels.empty() ? nullptr : wheels.front().get();
    if (!body || !first) return 0.0f;
    const Vec3 v = body->velocity();
    const float s = length(v);
    const float lock = first->maxSteeringAngle * kDegToRad;
    if (s < kDriftMinSpeed || lock == 0.0f) return 0.0f;
    // For two unit vectors the y part of the cross product is the sine of the angle between them
    // in the ground plane. Rounding can push it just past 1, where asin gives NaN, hence the
    // clamp.
    const float angle = std::asin(clampf(cross(v / s, object().forward()).y, -1.0f, 1.0f));
    return -angle / lock;
}

// Moves steering towards -1, 0 or 1 without jumping. Moving away from the centre uses the steer
// times, coming back the release times, and both change with speed through their velo terms. With
// left and right both held, right wins.
void CarController::steer(const Keys& keys, float dt) {
    float target = keys.left ? -1.0f : 0.0f;
    if (keys.right) target = 1.0f;
    if (target == steering) return;
    const float s = body_ ? length(body_->velocity()) : 0.0f;
    const float drift = normalisedDrift();
    if (target < steering) {
        const bool returning = steering > 0.0f;
        const float seconds = returning ? steerReleaseTime + s * veloSteerReleaseTime : steerTime + s * veloSteerTime;
        float rate = seconds > 0.0f ? 1.0f / seconds : 0.0f;
        // Steering that has to come back towards the drift angle moves faster the further off it
        // is: at 0.5 with a drift of 0.1 and a factor of 4, the rate is multiplied by 0.4 x 4 + 1
        // = 2.6.
        if (steering > drift) rate *= (steering - drift) * steerCorrectionFactor + 1.0f;
        // The limit stops a long frame from overshooting the target. A time of zero or less jumps
        // straight to it, which also avoids dividing by zero.
        steering = seconds > 0.0f ? std::fmax(steering - rate * dt, target) : target;
    } else {
        const bool returning = steering < 0.0f;
        const float seconds = returning ? steerReleaseTime + s * veloSteerReleaseTime : steerTime + s * veloSteerTime;
        float rate = seconds > 0.0f ? 1.0f / seconds : 0.0f;
        if (steering < drift) rate *= (drift - steering) * steerCorrectionFactor + 1.0f;
        steering = seconds > 0.0f ? std::fmin(steering + rate * dt, target) : target;
    }
}

// Without a drivetrain the slip counts as 0, so the full-grip rates apply.
float CarController::drivenSlip() const { return drivetrain ? drivetrain->slipRatio : 0.0f; }

void CarController::applyThrottle(const Keys& keys, float dt) {
    const float slip = drivenSlip();
    // Boost comes before the accelerate key and ignores slip, so traction control does not hold it
    // back.
    if (keys.boost) {
        throttle += stepOver(dt, throttleTime);
        throttleInput += stepOver(dt, throttleTime);
    } else if (keys.accelerate) {
        // Under 0.1 slip the throttle rises at its normal rate. From there on, traction control
        // lowers it until the wheels grip again, and without traction control it still rises, at
        // the traction rate.
        if (slip < kGripSlip)
            throttle += stepOver(dt, throttleTime);
        else if (tractionControl)
            throttle -= stepOver(dt, throttleReleaseTime);
        else
            throttle += stepOver(dt, throttleTimeTraction);
        // throttleInput runs from -1 to 1 and the brake key drives it below zero. Starting again
        // from 0 saves the time it would take to climb back.
        if (throttleInput < 0.0f) throttleInput = 0.0f;
        brake = 0.0f;
        throttleInput += stepOver(dt, throttleTime);
    } else {
        throttle -= stepOver(dt, slip < kTractionSlip ? throttleReleaseTime : throttleReleaseTimeTraction);
    }
    throttle = clamp01(throttle);
}

void CarController::applyBrake(const Keys& keys, float dt) {
    const float slip = drivenSlip();
    if (keys.brake) {
        brake += stepOver(dt, slip < kTractionSlip ? throttleTime : throttleTimeTraction);
        // Overrides what applyThrottle did in this frame, boost included. With accelerate and
        // brake both held, brake was just set to 0 there, so it stays at one frame's step while
        // the throttle stays at 0.
        throttle = 0.0f;
        throttleInput -= stepOver(dt, throttleTime);
    } else {
        brake -= stepOver(dt, slip < kTractionSlip ? throttleReleaseTime : throttleReleaseTimeTraction);
    }
    brake = clamp01(brake);
    // applyThrottle adds to throttleInput without limiting it, so this clamp has to run before
    // feedDrivetrain passes the value on.
    throttleInput = clampf(throttleInput, -1.0f, 1.0f);
}

void CarController::applyHandbrake(const Keys& keys, float dt) {
    // The step is the frame time itself, so the handbrake takes one second to go fully on or off.
    handbrake = clamp01(handbrake + (keys.handbrake ? dt : -dt));
}

// The throttle is cut at a manual shift and comes back linearly over shiftSpeed.
void CarController::feedDrivetrain() {
    Drivetrain* engine = drivetrain.get();
    if (!engine) return;
    const float sinceShift = float(Clock::time() - double(lastShiftTime));
    // With a shiftSpeed of 0.5, a frame 0.1 s after the shift passes on 0.2 of the throttle. A
    // shiftSpeed of zero means no cut. throttleInput is passed on uncut either way.
    const float shiftFactor = shiftSpeed > 0.0f ? clamp01(sinceShift / shiftSpeed) : 1.0f;
    engine->throttle = throttle * shiftFactor;
    engine->throttleInput = throttleInput;
}

void CarController::shiftOnRequest(const Keys& keys) {
    Drivetrain* engine = drivetrain.get();
    if (!engine) return;
    if (keys.shiftUp) {
        // The time is stamped whenever the key is pressed, whatever ShiftUp then does with the
        // request, so the throttle is cut in either case.
        lastShiftTime = float(Clock::time());
        engine->ShiftUp();
    }
    if (keys.shiftDown) {
        lastShiftTime = float(Clock::time());
        engine->ShiftDown();
    }
}

void CarController::feedWheels() {
    for (const Ref<Wheel>& w : wheels) {
        // Slots in the list may be empty. The wheels that are set all get the same three values.
        if (!w) continue;
        w->brake = brake;
        w->handbrake = handbrake;
        w->steering = steering;
    }
}

// The mean over the wheels that are set. Empty slots do not pull it down, and with no wheels at
// all it is 0 and not a division by zero.
float CarController::slipVelo() const {
    float sum = 0.0f;
    int count = 0;
    for (const Ref<Wheel>& w : wheels)
        if (w) {
            sum += w->slipVelo;
            ++count;
        }
    return count > 0 ? sum / float(count) : 0.0f;
}

float CarController::speedKmh() const { return body_ ? length(body_->velocity()) * kMsToKmh : 0.0f; }

void CarController::onGui() {
    // The skin goes in first because the number style below is read from the current skin.
    gui::setSkin(mySkin.get());
    if (!controlsEnabled) return;
    const GuiSkin* skin = gui::skin();
    // The first custom style of the skin, if it has one, is for the number only. The caption is
    // drawn without a style of its own.
    const GuiStyle* numberStyle = skin && !skin->customStyles.empty() ? &skin->customStyles.front() : nullptr;
    // Replaces the y of both rectangles, which hold 0, so the line stays 50 above the bottom edge:
    // at y = 670 on a screen 720 high.
    const float y = float(App::screenHeight()) - kSpeedLabelFromBottom;
    gui::label({kCaptionRect.x, y, kCaptionRect.width, kCaptionRect.height}, kSpeedCaption);
    gui::label({kSpeedRect.x, y, kSpeedRect.width, kSpeedRect.height}, formatFixed(speedKmh(), 0), numberStyle);
}
