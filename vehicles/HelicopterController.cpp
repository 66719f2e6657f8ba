/*
 * Flies a helicopter on one shared number, rotor_Velocity, held between 0 and 1. The frame tick
 * changes it from controls, fuel and damage and sets tail_Rotor_Velocity to match; the physics
 * tick turns both into lift and torque on the body. Sound pitch, blade fading, disc visibility and
 * the turning of the models follow the same number. Within a frame, display and fuel burn come
 * first, then the controls, then fuel shortage, and the clamp after them.
 */
#include "vehicles/HelicopterController.h"

#include <cmath>

#include "flow/InputActions.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Random.h"
#include "platform/base/TextFormat.h"
#include "platform/components/Renderer.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/physics/Contact.h"
#include "platform/physics/RigidBody.h"

namespace {
constexpr float kLiftShare = 1.0f / 3.0f;     // of max_Rotor_Force × rotor speed
constexpr float kLevelLimitDegrees = 80.0f;   // past this tilt the fuselage no longer levels
constexpr float kLevelRate = 2.0f;
// Above 1 so that the blades begin to fade at rotor speed 0.2, where the discs appear: 1.2 - 0.2 =
// 1. At full speed 0.2 is left.
constexpr float kBladeOpacity = 1.2f;
constexpr float kDiscSpeed = 0.2f;            // rotor speed above which the blurred discs show
constexpr float kBurnSpeed = 0.2f;            // rotor speed above which fuel burns
constexpr float kBurnPerRotorSpeed = 1.0f / 3.0f;
constexpr float kCollectiveDeadZone = 0.2f;
constexpr float kCollectiveRate = 0.001f;     // rotor speed per unit of collective per frame
constexpr float kIdleLow = 0.796f, kIdleHigh = 0.797f;
constexpr float kIdleSeconds = 6.0f, kSinkSeconds = 3.0f, kWindDownSeconds = 20.0f, kNoFuelSeconds = 15.0f;
constexpr float kYawControlSpeed = 0.4f;
constexpr float kReserveFuel = 0.3f;          // below this the rotor winds down and the warning sounds
constexpr float kEmptyFuel = 0.1f;            // below this the tank reads empty
constexpr float kStoppedRotor = 0.1f;
constexpr float kMainRotorTurnShare = 0.5f;   // the model turns at half of rotor_Rotation
constexpr float kMainRotorWrap = 720.0f;      // rotor_Rotation is twice the model's angle
constexpr float kFullTurn = 360.0f;
constexpr Rect kFuelCaptionRect{40.0f, 40.0f, 150.0f, 80.0f};
constexpr Rect kFuelRect{90.0f, 40.0f, 150.0f, 80.0f};
constexpr const char* kFuelCaption = " Fuel: ";

template <class T>
T* componentOn(const Ref<SceneObject>& holder) {
    return holder ? holder->get<T>() : nullptr;
}
}  // namespace

// These three are static: writing one changes every helicopter at once.
float HelicopterController::max_Rotor_Velocity = 7200.0f;
bool HelicopterController::main_Rotor_Active = true;
bool HelicopterController::tail_Rotor_Active = true;

void HelicopterController::describe(ClassBuilder<HelicopterController>& c) {
    c.field("main_Rotor_GameObject", &HelicopterController::main_Rotor_GameObject)
        .field("tail_Rotor_GameObject", &HelicopterController::tail_Rotor_GameObject)
        .field("max_Rotor_Force", &HelicopterController::max_Rotor_Force)
        .classField("max_Rotor_Velocity", &HelicopterController::max_Rotor_Velocity)
        .field("rotor_Velocity", &HelicopterController::rotor_Velocity)
        .field("rotor_Rotation", &HelicopterController::rotor_Rotation)
        .field("max_tail_Rotor_Force", &HelicopterController::max_tail_Rotor_Force)
        .field("max_Tail_Rotor_Velocity", &HelicopterController::max_Tail_Rotor_Velocity)
        .field("tail_Rotor_Velocity", &HelicopterController::tail_Rotor_Velocity)
        .field("tail_Rotor_Rotation", &HelicopterController::tail_Rotor_Rotation)
        .field("forward_Rotor_Torque_Multiplier", &HelicopterController::forward_Rotor_Torque_Multiplier)
        .field("sideways_Rotor_Torque_Multiplier", &HelicopterController::sideways_Rotor_Torque_Multiplier)
        .classField("main_Rotor_Active", &HelicopterController::main_Rotor_Active)
        .classField("tail_Rotor_Active", &HelicopterController::tail_Rotor_Active)
        .field("fuel", &HelicopterController::fuel)
        .field("noFuelSoundGO", &HelicopterController::noFuelSoundGO)
        .field("rotatorSound", &HelicopterController::rotatorSound)
        .field("rotatorTextureGO1", &HelicopterController::rotatorTextureGO1)
        .field("rotatorTextureGO2", &HelicopterController::rotatorTextureGO2)
        .field("bladesTextureGO", &HelicopterController::bladesTextureGO)
        .field("alpha", &HelicopterController::alpha)
        .field("mySkin", &HelicopterController::mySkin)
        .field("grounded", &HelicopterController::grounded)
        .field("damaged", &HelicopterController::damaged)
        .field("controlsEnabled", &HelicopterController::controlsEnabled)
        .field("rayDistance", &HelicopterController::rayDistance)
        .field("PlayerInCar", &HelicopterController::PlayerInCar);
}
REGISTER_COMPONENT(HelicopterController);

void HelicopterController::onCreate() { setDiscsShown(false); }

void HelicopterController::onFirstTick() {
    body_ = object().get<RigidBody>();
    if (auto* source = object().get<AudioSource>()) {
        source->clip = rotatorSound;
        source->loop = true;
        source->play();
    }
}

// ---------------------------------------------------------------- physics

void HelicopterController::onPhysicsTick() {
    applyRotorForces(Clock::physicsStep());
    // Cleared after each step, so grounded stays true only while onContactStay keeps setting it.
    grounded = false;
}

void HelicopterController::applyRotorForces(float dt) {
    RigidBody* body = body_.get();
    if (!body) return;
    Vec3 stick{};
    if (controlsEnabled) {
        const InputFace& in = Input::plain();
        // Without a driver the whole stick stays zero, its y of 1 included, which drops the main
        // rotor's reaction torque as well.
        stick = {in.axis(Axis::HeliVertical1) * forward_Rotor_Torque_Multiplier, 1.0f,
                 -in.axis(Axis::HeliHorizontal2) * sideways_Rotor_Torque_Multiplier};
    }
    // y is the main rotor's reaction torque about the vertical, x pitch, z roll.
    Vec3 torque{};
    if (main_Rotor_Active) {
        torque = stick * max_Rotor_Force * rotor_Velocity;
        body->addForce(object().up() * (max_Rotor_Force * rotor_Velocity * kLiftShare));
        levelOut(dt);
    }
    // In balanced flight this cancels torque.y; with the tail rotor off, the main rotor's reaction
    // torque is left to spin the fuselage.
    if (tail_Rotor_Active) torque -= Vec3{0.0f, max_tail_Rotor_Force * tail_Rotor_Velocity, 0.0f};
    body->addRelativeTorque(torque);
}

// Upside down or on its side it stays as it is.
void HelicopterController::levelOut(float dt) {
    if (angleBetween(Vec3::up(), object().up()) >= kLevelLimitDegrees) return;
    // Keeps the heading and removes pitch and roll. The share per step is dt × rotor speed × 2,
    // for example 0.02 × 0.8 × 2 = 3.2 %, so a standing rotor does not level at all.
    const Quat level = fromEuler({0.0f, object().eulerAngles().y, 0.0f});
    object().setRotation(slerp(object().rotation(), level, dt * rotor_Velocity * kLevelRate));
}

void HelicopterController::onContactStay(const Contact&) {
    // Touching something is not enough: a ray straight down must also hit within rayDistance, so
    // scraping a wall in the air does not count as landed.
    if (Physics::raycast(object().position(), Vec3::down(), hit, rayDistance)) grounded = true;
}

// ---------------------------------------------------------------- frame

void HelicopterController::onFrameTick() {
    const float dt = Clock::deltaTime();
    showRotor();
    burnFuel(dt);
    setDiscsShown(alpha > kDiscSpeed);
    turnRotorModels(dt);
    // Taken before followControls changes the rotor speed, so the tail trails the main rotor by
    // one frame.
    const float balance = balanceValue();
    followControls(dt, balance);
    runOutOfFuel(dt);
    rotor_Velocity = clamp01(rotor_Velocity);
    // Snaps to exactly 0, which the landed test in runOutOfFuel waits for.
    if (fuel < kEmptyFuel) fuel = 0.0f;
    showPilot();
}

void HelicopterController::showRotor() {
    if (auto* source = object().get<AudioSource>()) source->pitch = rotor_Velocity;
    alpha = rotor_Velocity;
    if (auto* blades = componentOn<Renderer>(bladesTextureGO)) blades->color = {1.0f, 1.0f, 1.0f, kBladeOpacity - alpha};
}

void HelicopterController::burnFuel(float dt) {
    // Speed 0.9 burns 0.3 units a second, so 90 units last 300 seconds.
    if (fuel > 0.0f && rotor_Velocity > kBurnSpeed) fuel -= rotor_Velocity * kBurnPerRotorSpeed * dt;
}

void HelicopterController::setDiscsShown(bool shown) {
    for (const Ref<SceneObject>* disc : {&rotatorTextureGO1, &rotatorTextureGO2})
        if (auto* r = componentOn<Renderer>(*disc)) r->setEnabled(shown);
}

// The angles wrap at a full turn of the models, so they keep their precision in long flights.
void HelicopterController::turnRotorModels(float dt) {
    if (main_Rotor_Active)
        if (SceneObject* rotor = main_Rotor_GameObject.get())
            rotor->setRotation(object().rotation() * angleAxis(rotor_Rotation * kMainRotorTurnShare, Vec3::up()));
    if (tail_Rotor_Active)
        if (SceneObject* rotor = tail_Rotor_GameObject.get())
            rotor->setRotation(object().rotation() * angleAxis(tail_Rotor_Rotation, Vec3::right()));
    // At 7200 degrees per second and full speed the main model turns at half that, ten turns a
    // second. The tail model also follows rotor_Velocity; tail_Rotor_Velocity matters only for
    // torque.
    rotor_Rotation = std::fmod(rotor_Rotation + max_Rotor_Velocity * rotor_Velocity * dt, kMainRotorWrap);
    tail_Rotor_Rotation = std::fmod(tail_Rotor_Rotation + max_Tail_Rotor_Velocity * rotor_Velocity * dt, kFullTurn);
}

// The tail speed at which both rotors' vertical torques cancel. With forces 3000 and 1500 and
// rotor speed 0.8 it is 1.6, as 1500 × 1.6 = 3000 × 0.8, so it may exceed 1. Subtracting yaw from
// it leaves a net torque of max_tail_Rotor_Force × yaw.
float HelicopterController::balanceValue() const {
    return max_tail_Rotor_Force != 0.0f ? max_Rotor_Force * rotor_Velocity / max_tail_Rotor_Force : 0.0f;
}

// At this speed max_Rotor_Force × speed equals the weight, but lift is a third of that product, so
// the helicopter sinks. Mass 1000, gravity 9.81 and force 30000 give 0.327, with 3270 of lift
// against 9810 of weight.
float HelicopterController::sinkingRotorSpeed() const {
    const float mass = body_ ? body_->mass() : 0.0f;
    return max_Rotor_Force != 0.0f ? mass * std::fabs(Physics::gravity().y / max_Rotor_Force) : 0.0f;
}

void HelicopterController::followControls(float dt, float balance) {
    const InputFace& in = Input::plain();
    const float yaw = in.axis(Axis::HeliHorizontal1);
    // Damage switches the controls off again every frame. The main rotor's torque is then zero
    // while the tail still pushes, so the fuselage spins; slowing the rotor is left to
    // runOutOfFuel.
    if (damaged) {
        controlsEnabled = false;
        tail_Rotor_Velocity = balance - yaw;
        return;
    }
    if (!controlsEnabled) {
        // Decays exponentially: about 37 % of the speed is left after 20 seconds.
        rotor_Velocity = lerpf(rotor_Velocity, 0.0f, dt / kWindDownSeconds);
        tail_Rotor_Velocity = 0.0f;
        return;
    }
    const float collective = in.axis(Axis::HeliVertical2);
    // Raising and idling need more than the reserve fuel, lowering does not. A small input inside
    // the dead zone that is not exactly 0 leaves the speed as it is.
    if (collective > kCollectiveDeadZone && fuel > kReserveFuel)
        rotor_Velocity += collective * kCollectiveRate;
    else if (collective == 0.0f && fuel > kReserveFuel)
        rotor_Velocity = lerpf(rotor_Velocity, Random::instance().range(kIdleLow, kIdleHigh), dt / kIdleSeconds);
    if (collective < -kCollectiveDeadZone) rotor_Velocity = lerpf(rotor_Velocity, sinkingRotorSpeed(), dt / kSinkSeconds);
    tail_Rotor_Velocity = rotor_Velocity > kYawControlSpeed ? balance - yaw : balance;
}

// The warning sounds until the empty helicopter has landed and wound down.
void HelicopterController::runOutOfFuel(float dt) {
    auto* warning = componentOn<AudioSource>(noFuelSoundGO);
    if (fuel < kReserveFuel) {
        // Adds to the wind-down in followControls: without a driver the rates sum to 1/20 + 1/15
        // per second, a time constant of about 8.6 seconds.
        rotor_Velocity = lerpf(rotor_Velocity, 0.0f, dt / kNoFuelSeconds);
        if (warning) warning->setEnabled(true);
    }
    // Must follow the enabling above, so that off wins once the helicopter is down and empty.
    if (grounded && rotor_Velocity < kStoppedRotor && fuel <= 0.0f && warning) warning->setEnabled(false);
}

void HelicopterController::showPilot() {
    // Runs after followControls, so damage hides the pilot in the same frame.
    if (SceneObject* pilot = PlayerInCar.get()) pilot->setActive(controlsEnabled);
}

void HelicopterController::onGui() {
    gui::setSkin(mySkin.get());
    if (!controlsEnabled) return;
    const GuiSkin* skin = gui::skin();
    // Stays null when the skin is missing or has no custom styles, since front() needs a non-empty
    // list.
    const GuiStyle* numberStyle = skin && !skin->customStyles.empty() ? &skin->customStyles.front() : nullptr;
    gui::label(kFuelCaptionRect, kFuelCaption);
    gui::label(kFuelRect, formatFixed(fuel, 2), numberStyle);
}
