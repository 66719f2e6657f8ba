#pragma once
// The mission controller of one level, on the object named "GameUI" and
// tagged "UI". At level start it resets the shared mission state, applies the
// stored effects volume and notes which objective kinds the level has; every
// frame it shows the mission health on the health bar, checks the objectives
// and, once all are cleared, plays a slow-motion finish and shows the
// level-clear screen (after the last level it returns to the main menu).
//
// Class-wide fields (the level's shared mission state, reset at level start):
//   playerHealth        the player's mission health, 30
//   gamePaused          a pause screen is up
//   levelComplete       the slow-motion finish is over and the level is won
//   numberOFVehicle     rocket hits on "Vehicle" objects
//   numberOFMachineGun  bullet and rocket hits on "MachineGun" objects
//
// Scene fields:
//   player              carries the movement controller, a look component and a rigid body
//   playerGun, control, healthBar (with a bar widget), gameOverUI, levelClearUI, missionUI
//   objectiveList       one hidden marker per objective kind of the level, named after the kind
//   gameSlowingTime     game seconds the slow-motion finish still lasts (1)
//   deathAds            an advertisement was already offered in this level
//   isEnemy, isVehicle, isEnemyMachingun, isTank, isHeli   that kind is present and not yet cleared
//   TotalObjective, clearObjective                         markers, and objectives cleared so far
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Lifetime.h"

class GameController : public Component {
public:
    static inline float playerHealth = 30.0f;
    static inline bool gamePaused = false;
    static inline bool levelComplete = false;
    static inline float numberOFVehicle = 0.0f;
    static inline float numberOFMachineGun = 0.0f;

    Ref<SceneObject> player;
    Ref<SceneObject> playerGun;
    Ref<SceneObject> control;
    Ref<SceneObject> healthBar;
    Ref<SceneObject> gameOverUI;
    Ref<SceneObject> levelClearUI;
    Ref<SceneObject> missionUI;
    std::vector<Ref<SceneObject>> objectiveList;
    float gameSlowingTime = 1.0f;
    bool deathAds = false;
    bool isEnemy = false;
    bool isVehicle = false;
    bool isEnemyMachingun = false;
    bool isTank = false;
    bool isHeli = false;
    int TotalObjective = 0;
    int clearObjective = 0;

    static void describe(ClassBuilder<GameController>& c);

    void onFirstTick() override;
    void onFrameTick() override;
    // Leaving the level during the slow-motion finish gives the time scale back.
    void onDestroy() override;

    void GameUIStatus();
    void HidePlayingScreen();
    void ShowPlayingScreen();
    void CompleteMethod(bool completed, std::string advertiser);

private:
    struct ObjectiveKind;
    static const std::vector<ObjectiveKind>& objectiveKinds();

    void resetMissionState();
    void applyStoredVolume();
    void storeDefaultSensitivity();
    void findObjectiveKinds();

    void showHealth();
    void parkLauncher();
    void checkObjectives();
    void clearObjectiveKind(const ObjectiveKind& kind);
    void showMarker(const char* markerName);
    void runFinish();
    void offerRewardedVideo();

    bool enemiesCleared() const;
    bool vehiclesCleared() const;
    bool machineGunsCleared() const;
    bool tankCleared() const;
    bool heliCleared() const;

    void setPlayerControls(bool enabled);
    void setPlayerFrozen(bool frozen);
    static void setActive(const Ref<SceneObject>& object, bool active);

    bool slowingDown_ = false;
};
