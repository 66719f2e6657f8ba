#pragma once
// Getting into and out of a vehicle. "Action" from the player's use ray puts
// the player in: hidden, frozen and carried along, its scripts and cameras
// off, the vehicle camera and the vehicle's controls on. The key "e" while
// inside reverses it and sets the player down at GetOutPosition.
//
// Scene fields:
//   weaponCamera, Player, mainCamera   found by tag every frame
//   vehicleCam            the vehicle camera (camera, audio listener, VehicleCamera)
//   vehicleCameraTarget   what the vehicle camera follows; the player is parked there
//   vehicle               the vehicle root, with CarController or HelicopterController
//   GetOutPosition        where the player is set down
//   VehicleControllScript, waitTime   kept for the scenes, not read
//   opened                the player is inside
//   temp                  tested on entry and exit, never set
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/Component.h"

class WehicleScript : public Component {
public:
    Ref<SceneObject> weaponCamera;
    Ref<SceneObject> vehicleCam;
    Ref<SceneObject> vehicleCameraTarget;
    Ref<SceneObject> vehicle;
    Ref<SceneObject> Player;
    Ref<SceneObject> GetOutPosition;
    std::string VehicleControllScript = "ScriptName";
    bool opened = false;
    float waitTime = 1.0f;
    bool temp = false;
    Ref<SceneObject> mainCamera;

    static void describe(ClassBuilder<WehicleScript>& c);

    void onFirstTick() override;
    void onFrameTick() override;

    void Action();
    void GetIn();
    void GetOut();

private:
    void findRider();
    void setVehicleControls(bool on);
    void setVehicleView(bool on);
    void setPlayerView(bool on);
    void freezePlayer(bool frozen);
    bool switchedThisFrame() const;

    // The frame of the last switch: the press that gets in (the use key is
    // also "e") must not get out again in the same frame, nor the other way.
    std::uint64_t switchFrame_ = std::numeric_limits<std::uint64_t>::max();
};
