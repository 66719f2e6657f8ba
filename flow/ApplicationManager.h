#pragma once
// The operations that the menu and in-level buttons call: starting, choosing,
// restarting and advancing levels through the loading screen, pausing and
// resuming, returning to the menu and quitting. In the menu (build index 1)
// it lifts the lock over each level button whose level was visited or done.
//
// Scene fields:
//   pauseGameUI   the pause button shown while playing
//   ResumeGameUI  the pause menu with its resume button
//   levelLock     lock overlays of the level buttons 2 to 6, in level order
//                 (index 0 covers the second level)
// Class-wide: levelNames, "JungleTerrain1" to "JungleTerrain6", filled at first tick.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Lifetime.h"

class SceneFlow;

class ApplicationManager : public Component {
public:
    static inline std::vector<std::string> levelNames;

    Ref<SceneObject> pauseGameUI;
    Ref<SceneObject> ResumeGameUI;
    std::vector<Ref<SceneObject>> levelLock;
    // Taken from GameEnvironment at first tick; not a scene value.
    SceneFlow* sceneManager = nullptr;

    static void describe(ClassBuilder<ApplicationManager>& c);

    void onFirstTick() override;

    void GameStart();
    void LoadLevels(std::string levelName);
    void NextLevel();
    void RestartGame();
    void PauseGame();
    void ResumeGame();
    void ReturnToMenu();
    void ReturnMenu();
    void ExitGame();
    void exit();

private:
    SceneFlow& sceneFlow();
    void startAdvertising();
    static void fillLevelNames();
    void liftLevelLocks();
    std::string levelAfterThisOne() const;

    static void offerInterstitial();
    static void loadThroughLoadingScreen(const std::string& sceneName);
    static void setLoadingScreenLevel(const std::string& sceneName);
    static void sendLoadNextLevel();
    static void setActive(const Ref<SceneObject>& object, bool active);
};
