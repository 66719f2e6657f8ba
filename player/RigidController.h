#pragma once
// Moves the player as a rigid body. Each physics tick pushes the body towards
// the target velocity of the input, stance and gait (held to maxVelocityChange
// per axis), slides it off slopes steeper than 30°, jumps, climbs ladders and
// applies its own gravity (the engine's is off for this body). The frame tick
// plays the weapon holder's gait clips and runs the stance state machine:
// capsule shape and main-camera eye height per stance. A hard landing plays
// "Fall", logs "FallDamage" with the damage and sends PlayerDamage to itself.
//
// Scene fields (speeds in metres per second):
//   proneSpeed, crouchSpeed, walkSpeed, runSpeed   target ground speed per stance and gait
//   runSkillLevel       added to runSpeed when running
//   gravitySkillLevel   subtracted from gravity
//   fallDamageMultiplier  landing speed times this is the fall damage
//   fallAnimGO          carries the animation player with the clip "Fall"
//   inAirControl        share of the input applied as a velocity change in the air
//   gravity, maxVelocityChange, canJump, jumpHeight
//   playerWeapons       the weapon holder; its animation player plays the gait clips
//   grounded, sliding, onLadder, canClimb   what the last physics step found
//   speed               the current target ground speed
//   limitDiagonalSpeed  scales diagonal input by 0.7071
//   normalHeight, crouchHeight, crouchingHeight, proneHeight
//                       eye heights: standing cap, crouch target, crouch easing, prone floor
//   moveSpeed           how fast the eye rises back to standing height
//   state               0 standing, 1 crouching, 2 prone
//   climbSpeed          speed up and down a ladder
// Found at creation: myTransform, mainCameraGO ("MainCamera"),
// weaponCameraGO ("WeaponCamera"), coll (the own capsule), rayDistance.
#include <cstdint>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/physics/Physics.h"
#include "player/MovementRules.h"

class AnimationPlayer;
class CapsuleCollider;
class RigidBody;

class RigidController : public Component {
public:
    float proneSpeed = 1.0f;
    float crouchSpeed = 2.0f;
    float walkSpeed = 8.0f;
    float runSpeed = 20.0f;
    float runSkillLevel = 0.0f;
    float gravitySkillLevel = 0.0f;
    int fallDamageMultiplier = 2;
    Ref<SceneObject> fallAnimGO;
    float inAirControl = 0.1f;
    float gravity = 20.0f;
    float maxVelocityChange = 10.0f;
    bool canJump = true;
    float jumpHeight = 2.0f;
    ClipRef fallSound;
    Ref<SceneObject> playerWeapons;
    bool grounded = false;
    bool sliding = false;
    float speed = 10.0f;
    bool limitDiagonalSpeed = true;
    float normalHeight = 0.5f;
    float crouchHeight = -0.2f;
    float crouchingHeight = 0.3f;
    float proneHeight = -0.7f;
    RayHit hit;  // the last ground ray; not a scene field
    Ref<SceneObject> myTransform;
    float rayDistance = 0.0f;
    Ref<SceneObject> mainCameraGO;
    Ref<SceneObject> weaponCameraGO;
    int state = 0;
    float moveSpeed = 2.0f;
    Vec3 targetVelocity{};
    bool onLadder = false;
    float climbSpeed = 10.0f;
    bool canClimb = false;
    Ref<CapsuleCollider> coll;

    static void describe(ClassBuilder<RigidController>& c);

    void onCreate() override;
    void onPhysicsTick() override;
    void onFrameTick() override;
    void onGui() override;
    void onContactBegin(const Contact& contact) override;
    void onContactStay(const Contact& contact) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;

    void HitJumpPad(float velocity);
    void Accelerate(float accelerateY, float accelerateZ);
    float CalculateJumpVerticalSpeed() const;

private:
    RigidBody* body() const;
    movement::GaitSpeeds gaitSpeeds() const;
    AnimationPlayer* animationOf(const Ref<SceneObject>& holder) const;

    // Physics tick.
    void moveOnGround(float h, float v, float diagonal);
    void testSlope();
    void pushTowards(Vec3 target);
    void launchUpwards();
    void jump(bool jumpPressed);
    void startClimbing(bool useHeld);
    void chooseGroundSpeed();
    void climb(float diagonal);
    void steerInAir(float h, float v);
    void applyGravity();
    void forgetContacts();

    // Contacts.
    void noteGround(const Contact& contact);
    void noteLadder(Collider& other);
    void checkHardLanding(const Contact& contact);

    // Frame tick.
    void playGaitClip();
    void clampEyeHeight();
    void followWithWeaponCamera();
    void changeStance();
    void applyStance(float dt);
    void shapeCapsule();
    float eyeHeight() const;
    void setEyeHeight(float y);
    void keepPressesForNextPhysicsTick();

    // Presses seen in frames that ran no physics tick, kept for the next one.
    bool jumpKept_ = false;
    bool useKept_ = false;
    std::uint64_t lastPhysicsTickFrame_ = 0;
    // A walkable contact came in the current physics step's reports.
    bool groundTouchedThisStep_ = false;
};
