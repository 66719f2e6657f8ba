/*
 * Hands the player over to a vehicle and back. The Action message gets the player in and the E key
 * gets them out; opened records which of the two is allowed, and a frame stamp keeps both from
 * happening in one frame. GetIn and GetOut mirror each other over the player's components, parent
 * and physics, the cameras and listeners, and the vehicle's controls.
 */
#include "vehicles/WehicleScript.h"

#include "flow/GameNames.h"
#include "flow/InputActions.h"
#include "platform/audio/AudioListener.h"
#include "platform/components/Camera.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "vehicles/CarController.h"
#include "vehicles/HelicopterController.h"
#include "vehicles/RiderSwitches.h"
#include "vehicles/VehicleCamera.h"

namespace {
// Switches one component, not the object holding it. An unset holder or a missing component is
// skipped, so callers need no checks.
template <class T>
void enable(const Ref<SceneObject>& holder, bool on) {
    if (SceneObject* o = holder.get())
        if (T* c = o->get<T>()) c->setEnabled(on);
}
}  // namespace

void WehicleScript::describe(ClassBuilder<WehicleScript>& c) {
    c.field("weaponCamera", &WehicleScript::weaponCamera)
        .field("vehicleCam", &WehicleScript::vehicleCam)
        .field("vehicleCameraTarget", &WehicleScript::vehicleCameraTarget)
        .field("vehicle", &WehicleScript::vehicle)
        .field("Player", &WehicleScript::Player)
        .field("GetOutPosition", &WehicleScript::GetOutPosition)
        .field("VehicleControllScript", &WehicleScript::VehicleControllScript)
        .field("opened", &WehicleScript::opened)
        .field("waitTime", &WehicleScript::waitTime)
        .field("temp", &WehicleScript::temp)
        .field("mainCamera", &WehicleScript::mainCamera)
        .op<&WehicleScript::Action>(Message::Action)
        .op<&WehicleScript::GetIn>("GetIn")
        .op<&WehicleScript::GetOut>("GetOut");
}
REGISTER_COMPONENT(WehicleScript);

// The vehicle starts unoccupied whatever the scene has enabled; otherwise its camera and listener
// would be on alongside the player's.
void WehicleScript::onFirstTick() {
    enable<Camera>(vehicleCam, false);
    setVehicleControls(false);
    enable<AudioListener>(vehicleCam, false);
}

void WehicleScript::onFrameTick() {
    // Looked up again every frame, so a replaced player or camera is picked up; GetIn and GetOut
    // use the latest result.
    findRider();
    // While temp is set, neither this key nor Action has an effect.
    if (Input::plain().keyPressed(Key::E) && opened && !temp && !switchedThisFrame()) {
        GetOut();
        opened = false;
        temp = false;
    }
}

// The caller of GetIn must set opened, as GetIn itself does not; without it E would never let the
// player out.
void WehicleScript::Action() {
    if (opened || temp || switchedThisFrame()) return;
    GetIn();
    opened = true;
    temp = false;
}

void WehicleScript::findRider() {
    World& world = World::get();
    Player = world.findByTag(Tag::Player);
    mainCamera = world.findByTag(Tag::MainCamera);
    weaponCamera = world.findByTag(Tag::WeaponCamera);
}

// Without this test, an Action and an E press in the same frame could put the player in and
// straight out again, or the reverse, depending on which ran first.
bool WehicleScript::switchedThisFrame() const { return switchFrame_ == Clock::frameCount(); }

void WehicleScript::GetIn() {
    switchFrame_ = Clock::frameCount();
    // The orbit camera does nothing without a target, so it gets one before it is switched on.
    if (SceneObject* cam = vehicleCam.get())
        if (auto* orbit = cam->get<VehicleCamera>()) orbit->target = vehicleCameraTarget;
    if (SceneObject* player = Player.get()) {
        rider::setScriptsEnabled(*player, false);
        rider::setRenderersEnabled(*player, false);
        rider::setCamerasEnabled(*player, false);
        // As a child of the vehicle the player is carried along, which is why its body is made
        // kinematic below.
        player->setParent(vehicle.get());
        if (vehicleCameraTarget) player->setPosition(vehicleCameraTarget->position());
        freezePlayer(true);
    }
    // Outside the player check, so the views switch even when no player was found. The rider
    // switches leave audio listeners alone, so the player's has to be turned off here before the
    // vehicle's comes on.
    setPlayerView(false);
    enable<Camera>(vehicleCam, true);
    setVehicleControls(true);
    enable<AudioListener>(vehicleCam, true);
}

void WehicleScript::GetOut() {
    switchFrame_ = Clock::frameCount();
    if (SceneObject* player = Player.get()) {
        rider::setScriptsEnabled(*player, true);
        rider::setRenderersEnabled(*player, true);
        rider::setCamerasEnabled(*player, true);
        // Detached before being placed, so the player no longer moves with the vehicle. Without a
        // GetOutPosition it stays where it sat.
        player->setParent(nullptr);
        freezePlayer(false);
        // Only the position: the player keeps the rotation it had inside.
        if (GetOutPosition) player->setPosition(GetOutPosition->position());
    }
    setPlayerView(true);
    setVehicleView(false);
    setVehicleControls(false);
}

// Kinematic and a trigger: the body neither falls nor collides with the vehicle.
void WehicleScript::freezePlayer(bool frozen) {
    SceneObject* player = Player.get();
    if (!player) return;
    if (auto* body = player->get<RigidBody>()) body->setKinematic(frozen);
    if (auto* collider = player->get<Collider>()) collider->setTrigger(frozen);
}

// The weapon camera carries the player's audio listener.
void WehicleScript::setPlayerView(bool on) {
    enable<Camera>(weaponCamera, on);
    enable<AudioListener>(weaponCamera, on);
    enable<Camera>(mainCamera, on);
}

void WehicleScript::setVehicleView(bool on) {
    enable<Camera>(vehicleCam, on);
    enable<AudioListener>(vehicleCam, on);
}

// The vehicle may carry either controller, and whichever is absent is skipped, so one script
// serves cars and helicopters.
void WehicleScript::setVehicleControls(bool on) {
    SceneObject* root = vehicle.get();
    if (!root) return;
    if (auto* car = root->get<CarController>()) car->controlsEnabled = on;
    if (auto* heli = root->get<HelicopterController>()) heli->controlsEnabled = on;
}
