/*
 * Moves the player's body by forces, in a cycle of physics ticks and contact reports. Reports set
 * `grounded` and `onLadder`; the next physics tick reads them to choose ground movement, climbing
 * or air steering, settles gravity and clears them for the coming step. The frame tick keeps input
 * for later physics ticks, plays the gait clip and works out stance, capsule and eye height.
 * `canClimb` outlives single steps: it is set by "Use" on the ground and holds until a physics
 * tick finds the body off the ladder.
 */
#include "player/RigidController.h"

#include "flow/GameNames.h"
#include "flow/InputActions.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/RigidBody.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "player/MovementRules.h"
#include "player/PromptRect.h"
#include "player/Stance.h"

namespace {
constexpr float kSteepSlopeDegrees = 30.0f;
constexpr Vec3 kSlideForce{0.0f, -500.0f, 0.0f};
constexpr float kWalkableDegrees = 45.0f;
constexpr const char* kFallClip = "Fall";
constexpr float kFallFadeSeconds = 0.3f;
constexpr const char* kFallDamageLine = "FallDamage";
constexpr const char* kClimbPrompt = "Press key >>E<< to Climb";
}  // namespace

void RigidController::describe(ClassBuilder<RigidController>& c) {
    c.field("proneSpeed", &RigidController::proneSpeed)
        .field("crouchSpeed", &RigidController::crouchSpeed)
        .field("walkSpeed", &RigidController::walkSpeed)
        .field("runSpeed", &RigidController::runSpeed)
        .field("runSkillLevel", &RigidController::runSkillLevel)
        .field("gravitySkillLevel", &RigidController::gravitySkillLevel)
        .field("fallDamageMultiplier", &RigidController::fallDamageMultiplier)
        .field("fallAnimGO", &RigidController::fallAnimGO)
        .field("inAirControl", &RigidController::inAirControl)
        .field("gravity", &RigidController::gravity)
        .field("maxVelocityChange", &RigidController::maxVelocityChange)
        .field("canJump", &RigidController::canJump)
        .field("jumpHeight", &RigidController::jumpHeight)
        .field("fallSound", &RigidController::fallSound)
        .field("playerWeapons", &RigidController::playerWeapons)
        .field("grounded", &RigidController::grounded)
        .field("sliding", &RigidController::sliding)
        .field("speed", &RigidController::speed)
        .field("limitDiagonalSpeed", &RigidController::limitDiagonalSpeed)
        .field("normalHeight", &RigidController::normalHeight)
        .field("crouchHeight", &RigidController::crouchHeight)
        .field("crouchingHeight", &RigidController::crouchingHeight)
        .field("proneHeight", &RigidController::proneHeight)
        .field("myTransform", &RigidController::myTransform)
        .field("rayDistance", &RigidController::rayDistance)
        .field("mainCameraGO", &RigidController::mainCameraGO)
        .field("weaponCameraGO", &RigidController::weaponCameraGO)
        .field("state", &RigidController::state)
        .field("moveSpeed", &RigidController::moveSpeed)
        .field("targetVelocity", &RigidController::targetVelocity)
        .field("onLadder", &RigidController::onLadder)
        .field("climbSpeed", &RigidController::climbSpeed)
        .field("canClimb", &RigidController::canClimb)
        .field("coll", &RigidController::coll)
        .op<&RigidController::HitJumpPad>("HitJumpPad")
        .op<&RigidController::Accelerate>("Accelerate")
        .op<&RigidController::CalculateJumpVerticalSpeed>("CalculateJumpVerticalSpeed");
}
REGISTER_COMPONENT(RigidController);

RigidBody* RigidController::body() const { return object().get<RigidBody>(); }

// Filled by position, so the order must match the fields of GaitSpeeds.
movement::GaitSpeeds RigidController::gaitSpeeds() const { return {proneSpeed, crouchSpeed, walkSpeed, runSpeed}; }

AnimationPlayer* RigidController::animationOf(const Ref<SceneObject>& holder) const {
    return holder ? holder->get<AnimationPlayer>() : nullptr;
}

// ---------------------------------------------------------------- creation

void RigidController::onCreate() {
    if (RigidBody* b = body()) {
        // Keeps contacts from toppling the capsule.
        b->setFreezeRotation(AxisFlags::all());
        b->setGravity(false);  // this controller applies its own
    }
    myTransform = &object();
    mainCameraGO = World::get().findByTag(Tag::MainCamera);
    weaponCameraGO = World::get().findByTag(Tag::WeaponCamera);
    coll = object().get<CapsuleCollider>();
    // Reach of the slope ray: height 2 and radius 0.5 give 1 + 0.5 = 1.5, a little past the lower
    // end of a capsule centred on the object. Taken once, so later stance changes don't alter it.
    if (coll) rayDistance = coll->height() * 0.5f + coll->radius();
    if (AnimationPlayer* weapons = animationOf(playerWeapons)) weapons->wrapMode = WrapMode::Loop;
}

// ---------------------------------------------------------------- physics tick

void RigidController::onPhysicsTick() {
    // Tells the frame tick whether a physics tick has run in its frame.
    lastPhysicsTickFrame_ = Clock::frameCount();
    const bool jumpPressed = Input::touch().pressed(Button::Jump) || jumpKept_;
    const bool useHeld = Input::touch().held(Button::Use) || useKept_;
    // A kept press is used up here whether or not it leads to a jump, so one made in the air isn't
    // saved until the landing.
    jumpKept_ = useKept_ = false;

    const float h = Input::touch().axis(Axis::Horizontal);
    const float v = Input::touch().axis(Axis::Vertical);
    const float diagonal = movement::diagonalFactor(h, v, limitDiagonalSpeed);

    if (grounded) {
        // Tested only while standing, so `sliding` keeps its last value when crouched or prone.
        if (state == stance::kStanding) testSlope();
        // Moves at the speed the previous ground tick chose; chooseGroundSpeed below sets the one
        // for the next.
        moveOnGround(h, v, diagonal);
        jump(jumpPressed);
        startClimbing(useHeld);
        chooseGroundSpeed();
    } else if (onLadder && canClimb) {
        climb(diagonal);
    } else {
        steerInAir(h, v);
    }

    // Leaving the ladder ends the climb before gravity is decided, so the body begins to fall in
    // this same tick.
    if (!onLadder) canClimb = false;
    if (!canClimb) applyGravity();  // none while climbing
    // Must come last, because the steps above still read the flags.
    forgetContacts();
}

// The contact and trigger reports of the coming step set these again.
void RigidController::forgetContacts() {
    grounded = false;
    onLadder = false;
    groundTouchedThisStep_ = false;
}

// A miss keeps the last answer.
void RigidController::testSlope() {
    RigidBody* b = body();
    // Triggers are ignored so that a volume such as a ladder's isn't taken for the floor.
    if (!Physics::raycast(object().position(), Vec3::down(), hit, rayDistance, {}, QueryTriggers::Ignore)) return;
    // A slope of 35 degrees slides and still grounds the body, as noteGround accepts anything
    // below 45.
    sliding = angleBetween(hit.normal, Vec3::up()) > kSteepSlopeDegrees;
    if (sliding && b) b->addRelativeForce(kSlideForce);
}

void RigidController::moveOnGround(float h, float v, float diagonal) {
    // Input is turned into the body's own directions. With limited diagonals, 1 and 1 at speed 8
    // become about 5.66 each, which together make 8 again.
    targetVelocity = object().transformDirection(Vec3{h * diagonal, 0.0f, v * diagonal}) * speed;
    pushTowards(targetVelocity);
}

void RigidController::pushTowards(Vec3 target) {
    RigidBody* b = body();
    if (!b) return;
    // VelocityChange leaves mass out, so the limited difference is the speed gained in this tick:
    // from rest towards 8 with a limit of 10, the body gets the whole 8 at once.
    b->addForce(movement::groundChange(target, b->velocity(), maxVelocityChange), ForceMode::VelocityChange);
}

// The push above has already changed the velocity, so only its vertical part
// is replaced: the jump keeps the ground push of this tick.
void RigidController::launchUpwards() {
    RigidBody* b = body();
    if (!b) return;
    const Vec3 now = b->velocity();
    b->setVelocity({now.x, CalculateJumpVerticalSpeed(), now.z});
}

void RigidController::jump(bool jumpPressed) {
    // In the other stances the same button changes the stance in applyStance instead.
    if (canJump && jumpPressed && state == stance::kStanding) launchUpwards();
}

// Holding "Use" on the ground inside a ladder volume hops onto the ladder.
void RigidController::startClimbing(bool useHeld) {
    if (!useHeld || !onLadder) return;
    // The hop lifts the body off the floor so that a coming tick reaches the climb branch; as long
    // as ground is touched, the ground branch goes first.
    canClimb = true;
    launchUpwards();
}

void RigidController::chooseGroundSpeed() {
    const bool running = grounded && Input::touch().held(Button::Run) && Input::touch().keyHeld(Key::W);
    speed = movement::groundSpeed(state, running, gaitSpeeds(), runSkillLevel);
}

void RigidController::climb(float diagonal) {
    RigidBody* b = body();
    if (!b) return;
    // Without vertical input the target is zero and the push brakes the body, which then hangs
    // still because gravity is off. Sideways input moves nothing but still brings in the diagonal
    // factor: at climbSpeed 4 the climb drops to about 2.83.
    const Vec3 target = object().transformDirection(Vec3{0.0f, diagonal * Input::touch().axis(Axis::Vertical), 0.0f}) * climbSpeed;
    b->addForce(movement::climbChange(target, b->velocity(), maxVelocityChange), ForceMode::VelocityChange);
}

// Adds to the velocity on each tick instead of closing in on a target speed, and takes the raw
// input, without the diagonal factor used on the ground.
void RigidController::steerInAir(float h, float v) {
    if (RigidBody* b = body())
        b->addForce(object().transformDirection(Vec3{h, 0.0f, v}) * inAirControl, ForceMode::VelocityChange);
}

void RigidController::applyGravity() {
    // Multiplied by mass so that the fall doesn't depend on it: gravity 20 with skill 4
    // accelerates any body downwards at 16.
    if (RigidBody* b = body()) b->addForce({0.0f, (gravitySkillLevel - gravity) * b->mass(), 0.0f});
}

// ---------------------------------------------------------------- contacts

void RigidController::onContactBegin(const Contact& contact) {
    // Must run before noteGround, which would set `grounded` and so hide the landing from it.
    checkHardLanding(contact);
    noteGround(contact);
}

void RigidController::onContactStay(const Contact& contact) { noteGround(contact); }

void RigidController::onTriggerEnter(Collider& other) { noteLadder(other); }

void RigidController::onTriggerStay(Collider& other) { noteLadder(other); }

void RigidController::noteGround(const Contact& contact) {
    // One point flatter than 45 degrees is enough: a floor tilted by 10 grounds the body, a wall
    // at 90 doesn't.
    for (const ContactPoint& point : contact.points)
        if (angleBetween(point.normal, Vec3::up()) < kWalkableDegrees) groundTouchedThisStep_ = true;
    // Only ever adds ground, so a wall reported after the floor in the same step can't take it
    // away.
    grounded = grounded || groundTouchedThisStep_;
}

// A ladder volume clears grounded as if trigger reports came before contact
// reports: ground touched in the same step keeps the player grounded, so that
// "Use" on the ground can start the climb whatever order the reports take.
void RigidController::noteLadder(Collider& other) {
    if (!other.object().hasTag(Tag::Ladder)) return;
    onLadder = true;
    grounded = groundTouchedThisStep_;
}

void RigidController::checkHardLanding(const Contact& contact) {
    // Ground already reported in this step means no landing. The slope of the contact isn't asked
    // for, so a wall met in the air passes as well.
    if (grounded) return;
    if (AnimationPlayer* fall = animationOf(fallAnimGO)) fall->crossFade(kFallClip, kFallFadeSeconds);
    // Soft landings have played the fall clip by now but end here; 30 with a multiplier of 2 sends
    // 60.
    const auto damage = movement::landingDamage(contact.relativeSpeed, fallDamageMultiplier);
    if (!damage) return;
    Log::instance().write(kFallDamageLine + formatGeneral(*damage));
    sendMessage(object(), Message::PlayerDamage, *damage);
}

// ---------------------------------------------------------------- frame tick

void RigidController::onFrameTick() {
    keepPressesForNextPhysicsTick();
    playGaitClip();
    clampEyeHeight();
    // Runs before changeStance moves the eye, so a separate weapon camera gets this frame's stance
    // movement one frame later.
    followWithWeaponCamera();
    changeStance();
}

// The physics tick reads "Jump" and "Use" as this frame's input; a frame that
// runs none would lose a short press, so it waits for the next tick.
void RigidController::keepPressesForNextPhysicsTick() {
    // A physics tick in this frame has already read the input, and keeping it as well would use
    // one press twice.
    if (lastPhysicsTickFrame_ == Clock::frameCount()) return;
    // Joined with the kept value so that a press survives several frames in a row without a
    // physics tick.
    jumpKept_ = jumpKept_ || Input::touch().pressed(Button::Jump);
    useKept_ = useKept_ || Input::touch().held(Button::Use);
}

void RigidController::playGaitClip() {
    AnimationPlayer* weapons = animationOf(playerWeapons);
    RigidBody* b = body();
    if (!weapons || !b) return;
    const bool aiming = Input::touch().held(Button::Fire2);
    // `grounded` is what the reports since the last physics tick have left, as the tick itself
    // clears it. The speed includes the vertical part.
    weapons->crossFade(movement::gaitClip(grounded, length(b->velocity()), gaitSpeeds(), aiming));
}

void RigidController::clampEyeHeight() { setEyeHeight(stance::clampedEye(eyeHeight(), normalHeight, proneHeight)); }

void RigidController::followWithWeaponCamera() {
    if (!mainCameraGO || !weaponCameraGO) return;
    // A weapon camera under the main camera follows it already; copying the eye height would lift it twice.
    if (weaponCameraGO->parent() == mainCameraGO.get()) return;
    // Copied as a local position, so the two views agree only if both cameras' parents are placed
    // alike.
    weaponCameraGO->setLocalPosition(mainCameraGO->localPosition());
}

void RigidController::changeStance() {
    if (Input::touch().pressed(Button::Crouch)) state = stance::afterCrouch(state);
    applyStance(Clock::deltaTime());
    // Comes after applyStance, so going prone reaches the capsule and the eye on the next frame,
    // whereas a crouch press takes effect in the same one.
    if (Input::touch().pressed(Button::GoProne)) state = stance::afterGoProne(state);
}

void RigidController::applyStance(float dt) {
    // The capsule takes the stance's shape in one go, while the eye height below is worked out
    // with the frame time. A state changed by the jump button further down shapes the capsule on
    // the next frame.
    shapeCapsule();
    const bool jumpPressed = Input::touch().pressed(Button::Jump);
    switch (state) {
        case stance::kStanding:
            setEyeHeight(stance::standingEye(eyeHeight(), dt, normalHeight, moveSpeed));
            break;
        case stance::kCrouching:
            setEyeHeight(stance::crouchingEye(eyeHeight(), dt, crouchHeight, crouchingHeight));
            if (jumpPressed) state = stance::afterJump(state);
            break;
        case stance::kProne:
            setEyeHeight(stance::proneEye(eyeHeight(), dt, proneHeight));
            if (jumpPressed) state = stance::afterJump(state);
            break;
        default:
            break;
    }
}

void RigidController::shapeCapsule() {
    if (!coll) return;
    const stance::Shape shape = stance::shapeOf(state);
    coll->setAxis(shape.axis);
    coll->setHeight(shape.height);
    coll->setCenter(shape.center);
}

// Without a main camera this reads 0 and setEyeHeight drops the write, so the stance code needs no
// test of its own.
float RigidController::eyeHeight() const { return mainCameraGO ? mainCameraGO->localPosition().y : 0.0f; }

void RigidController::setEyeHeight(float y) {
    if (!mainCameraGO) return;
    Vec3 p = mainCameraGO->localPosition();
    // Skips the write when the height is already right, as when the clamp changed nothing.
    if (p.y == y) return;
    p.y = y;
    mainCameraGO->setLocalPosition(p);
}

// ---------------------------------------------------------------- GUI

void RigidController::onGui() {
    // Each physics tick clears `onLadder`, so the prompt stays up only as long as trigger reports
    // keep renewing it.
    if (!onLadder || canClimb) return;
    gui::label(playerPromptRect(), kClimbPrompt);
}

// ---------------------------------------------------------------- operations

void RigidController::HitJumpPad(float velocity) {
    if (RigidBody* b = body()) b->setVelocity(b->velocity() + Vec3{0.0f, 0.0f, velocity});
}

void RigidController::Accelerate(float accelerateY, float accelerateZ) {
    // Without this the next ground push would pull the body back towards its walking velocity; a
    // later ground contact still sets the flag again.
    grounded = false;
    if (RigidBody* b = body()) b->addRelativeForce({0.0f, accelerateY, accelerateZ});
}

// Uses `gravity` alone, while the fall is eased by gravitySkillLevel, so skill raises the peak:
// height 2 with gravity 20 and skill 4 reaches about 2 × 20 / 16 = 2.5.
float RigidController::CalculateJumpVerticalSpeed() const { return movement::jumpLaunchSpeed(jumpHeight, gravity); }
