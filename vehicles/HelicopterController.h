#pragma once
// The flyable helicopter. One rotor speed, 0..1, drives the lift, the main
// rotor's reaction torque (which the tail rotor cancels), the pitch and roll
// torques from the stick, the self-levelling, the fuel use, the rotor sound
// and the look of the blades. The collective ("HeliVertical2") raises and
// lowers it; left alone it settles near 0.7965. Below 0.3 fuel the rotor
// winds down and a warning sounds; with nobody inside it winds down slowly.
//
// Scene fields:
//   main_Rotor_GameObject, tail_Rotor_GameObject   the rotor models
//   max_Rotor_Force         main rotor force scale, newtons
//   max_Rotor_Velocity      class-wide: rotor_Rotation per second at full speed
//   rotor_Velocity          the rotor speed, 0..1
//   rotor_Rotation, tail_Rotor_Rotation   accumulated rotor angles
//   max_tail_Rotor_Force, max_Tail_Rotor_Velocity, tail_Rotor_Velocity
//   forward_Rotor_Torque_Multiplier, sideways_Rotor_Torque_Multiplier   pitch and roll per unit of stick
//   main_Rotor_Active, tail_Rotor_Active   class-wide: the rotors act
//   fuel                    units; 100 last 300 s at full rotor speed
//   noFuelSoundGO           its audio source is the out-of-fuel warning
//   rotatorSound            the rotor loop, on this object's audio source
//   rotatorTextureGO1, rotatorTextureGO2   blurred discs, shown only at speed
//   bladesTextureGO         the blades, fading out as the rotor speeds up
//   alpha                   copy of the rotor speed for the fade
//   mySkin                  skin of the fuel text
//   grounded                ground close below during the last contact
//   damaged                 cannot be controlled and spins
//   controlsEnabled         the player is flying (set by WehicleScript)
//   rayDistance             length of the ground ray
//   PlayerInCar             pilot figure, shown only while flying
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/gui/GuiSkin.h"
#include "platform/physics/Physics.h"

class RigidBody;

class HelicopterController : public Component {
public:
    Ref<SceneObject> main_Rotor_GameObject;
    Ref<SceneObject> tail_Rotor_GameObject;
    float max_Rotor_Force = 22241.107f;
    static float max_Rotor_Velocity;
    float rotor_Velocity = 0.0f;
    float rotor_Rotation = 0.0f;
    float max_tail_Rotor_Force = 15000.0f;
    float max_Tail_Rotor_Velocity = 2200.0f;
    float tail_Rotor_Velocity = 0.0f;
    float tail_Rotor_Rotation = 0.0f;
    float forward_Rotor_Torque_Multiplier = 0.5f;
    float sideways_Rotor_Torque_Multiplier = 0.5f;
    static bool main_Rotor_Active;
    static bool tail_Rotor_Active;
    float fuel = 100.0f;
    Ref<SceneObject> noFuelSoundGO;
    ClipRef rotatorSound;
    Ref<SceneObject> rotatorTextureGO1;
    Ref<SceneObject> rotatorTextureGO2;
    Ref<SceneObject> bladesTextureGO;
    float alpha = 0.0f;
    SkinRef mySkin;
    bool grounded = false;
    bool damaged = false;
    bool controlsEnabled = false;
    RayHit hit;  // the last ground ray; not a scene field
    float rayDistance = 3.0f;
    Ref<SceneObject> PlayerInCar;

    static void describe(ClassBuilder<HelicopterController>& c);

    void onCreate() override;
    void onFirstTick() override;
    void onPhysicsTick() override;
    void onFrameTick() override;
    void onContactStay(const Contact& contact) override;
    void onGui() override;

    // Tail demand that cancels the main rotor's reaction torque; 0 without a tail rotor force.
    float balanceValue() const;
    // Rotor speed at which the lift is a third of the weight: the collective-down target.
    float sinkingRotorSpeed() const;

private:
    void applyRotorForces(float dt);
    void levelOut(float dt);
    void showRotor();
    void burnFuel(float dt);
    void turnRotorModels(float dt);
    void followControls(float dt, float balance);
    void runOutOfFuel(float dt);
    void showPilot();
    void setDiscsShown(bool shown);

    Ref<RigidBody> body_;
};
