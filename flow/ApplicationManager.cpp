/*
 * Carries out the menu and in-level button operations. Level changes mostly go through the loading
 * screen: the target scene's name is written into its LoadingComponent, then a LoadNextLevel
 * message starts the load. Pausing and resuming work together with the GameController, found in
 * the scene, and with its class-wide gamePaused flag. Level names are class-wide, and the
 * scene-flow service supplies the level list and the stored progress.
 */
#include "flow/ApplicationManager.h"

#include "flow/GameController.h"
#include "flow/GameEnvironment.h"
#include "flow/GameNames.h"
#include "flow/LoadingComponent.h"
#include "flow/StoredSettings.h"
#include "platform/core/App.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/services/Advertising.h"
#include "platform/base/Log.h"
#include "platform/services/SceneFlow.h"

namespace {
constexpr float kMuted = 0.0f;
}  // namespace

// The strings are the names by which fields and operations are reached from outside the code, so
// renaming a C++ member must leave its string as it is. levelNames is a static member and is
// therefore bound with classField.
void ApplicationManager::describe(ClassBuilder<ApplicationManager>& c) {
    c.field("pauseGameUI", &ApplicationManager::pauseGameUI)
        .field("ResumeGameUI", &ApplicationManager::ResumeGameUI)
        .classField("levelNames", &ApplicationManager::levelNames)
        .field("levelLock", &ApplicationManager::levelLock)
        .op<&ApplicationManager::GameStart>("GameStart")
        .op<&ApplicationManager::LoadLevels>("LoadLevels")
        .op<&ApplicationManager::NextLevel>("NextLevel")
        .op<&ApplicationManager::RestartGame>("RestartGame")
        .op<&ApplicationManager::PauseGame>("PauseGame")
        .op<&ApplicationManager::ResumeGame>("ResumeGame")
        .op<&ApplicationManager::ReturnToMenu>("ReturnToMenu")
        .op<&ApplicationManager::ReturnMenu>("ReturnMenu")
        .op<&ApplicationManager::ExitGame>("ExitGame")
        .op<&ApplicationManager::exit>("exit");
}
REGISTER_COMPONENT(ApplicationManager);

// ---------------------------------------------------------------- first tick

void ApplicationManager::onFirstTick() {
    // Order matters in this method: liftLevelLocks compares against levelNames, so the names must
    // be filled before it runs.
    startAdvertising();
    sceneManager = &sceneFlow();
    fillLevelNames();
    if (World::get().buildIndex() == SceneName::kMenuBuildIndex) liftLevelLocks();
}

void ApplicationManager::startAdvertising() {
    AdvertisingService& ads = AdvertisingService::instance();
    // A consent choice that was already made is kept; without one, consent is set to false before
    // the service initialises.
    if (!ads.consentWasSet()) ads.setConsent(false);
    ads.initialise();
}

void ApplicationManager::fillLevelNames() {
    // The list is static and outlives a scene, so it is emptied first; otherwise each new first
    // tick would append the six names again.
    levelNames.clear();
    for (int i = 1; i <= SceneName::kLevelCount; ++i) levelNames.push_back(SceneName::LevelPrefix + std::to_string(i));
}

// The first level is always open, so it has no lock; lock i - 1 covers level i.
void ApplicationManager::liftLevelLocks() {
    const std::vector<std::string>& levels = sceneFlow().levels();
    // Starts at 1 because level 0 has no lock, and stops at the shortest of the three lists. For i
    // = 1, "JungleTerrain2" is checked and levelLock[0] is lifted.
    for (std::size_t i = 1; i < levels.size() && i < levelNames.size() && i - 1 < levelLock.size(); ++i) {
        // A lock is lifted only where the configured level and the generated name agree at the
        // same position; otherwise it stays as the scene set it.
        if (levelNames[i] != levels[i]) continue;
        const LevelStatus status = sceneFlow().progress().levelStatus(levels[i]);
        if (status == LevelStatus::Visited || status == LevelStatus::Done) setActive(levelLock[i - 1], false);
    }
}

// ---------------------------------------------------------------- operations

void ApplicationManager::GameStart() {
    // No level name is set here, so the loading screen works with the levelName it already holds.
    AdvertisingService::instance().showBanner();
    sendLoadNextLevel();
}

void ApplicationManager::LoadLevels(std::string levelName) {
    // Only a name in the configured list whose status is not New loads anything; an unknown or
    // still locked level is ignored without a message.
    for (const std::string& level : sceneFlow().levels()) {
        if (level != levelName || sceneFlow().progress().levelStatus(level) == LevelStatus::New) continue;
        offerInterstitial();
        loadThroughLoadingScreen(level);
    }
}

// The loading screen brings the next level up, so that its bar shows; the
// scene-flow service only records the move (this level Done, the next Visited).
void ApplicationManager::NextLevel() {
    loadThroughLoadingScreen(levelAfterThisOne());
    sceneFlow().recordNextLevel();
}

// levelNames[build index - 1] is the next level for build indices 2 to 6.
// After the last level, as after a won last level, the way is back to the
// menu; so it is from any scene that is not a level with a successor.
std::string ApplicationManager::levelAfterThisOne() const {
    // The choice rests on the build index alone, not on recorded progress. Index 2 gives
    // levelNames[1], "JungleTerrain2"; index 7 gives "Main Menu". The size test also covers a call
    // made before levelNames is filled.
    const int index = World::get().buildIndex();
    const bool hasSuccessor = index >= SceneName::kFirstLevelBuildIndex && index < SceneName::kLastLevelBuildIndex &&
                              std::size_t(index - 1) < levelNames.size();
    return hasSuccessor ? levelNames[std::size_t(index - 1)] : std::string(SceneName::MainMenu);
}

// Reloads directly, without the loading screen; a GameController in the scene resets the
// class-wide mission state on its first tick.
void ApplicationManager::RestartGame() { World::get().restartScene(); }

void ApplicationManager::PauseGame() {
    offerInterstitial();
    setActive(pauseGameUI, false);
    setActive(ResumeGameUI, true);
    App::setListenerVolume(kMuted);
    // Found by tag here but by name in ResumeGame, so the controller's object needs both the "UI"
    // tag and the name "GameUI".
    if (SceneObject* ui = World::get().findByTag(Tag::UI))
        if (GameController* controller = ui->get<GameController>()) controller->HidePlayingScreen();
    GameController::gamePaused = true;
}

void ApplicationManager::ResumeGame() {
    if (SceneObject* ui = World::get().findByName(ObjectName::GameUI))
        if (GameController* controller = ui->get<GameController>()) controller->ShowPlayingScreen();
    setActive(ResumeGameUI, false);
    setActive(pauseGameUI, true);
    // The volume comes from the stored setting, not from a value remembered at pause time, so a
    // slider change made while paused takes effect here.
    StoredSettings::applyListenerVolume(StoredSettings::volume(SettingKey::SliderSfx));
    GameController::gamePaused = false;
}

void ApplicationManager::ReturnToMenu() {
    offerInterstitial();
    loadThroughLoadingScreen(SceneName::MainMenu);
}

void ApplicationManager::ReturnMenu() {
    offerInterstitial();
    // Loads the menu directly, whereas ReturnToMenu goes through the loading screen and depends on
    // its presence.
    World::get().loadScene(SceneName::MainMenu);
}

void ApplicationManager::ExitGame() { App::quit(); }

void ApplicationManager::exit() { App::quit(); }

// ---------------------------------------------------------------- helpers

// Operations may be called before the first tick took the service.
SceneFlow& ApplicationManager::sceneFlow() {
    if (!sceneManager) sceneManager = GameEnvironment::instance().sceneManger.get();
    // The pointer is borrowed: GameEnvironment owns the service through its unique_ptr, so it must
    // not be deleted here.
    return *sceneManager;
}

void ApplicationManager::offerInterstitial() {
    AdvertisingService& ads = AdvertisingService::instance();
    // Without a ready advertisement nothing is shown and the caller simply carries on.
    if (ads.interstitialReady()) ads.showInterstitial();
}

void ApplicationManager::loadThroughLoadingScreen(const std::string& sceneName) {
    // The name must be set before the message is sent, because the message itself carries no
    // level.
    setLoadingScreenLevel(sceneName);
    sendLoadNextLevel();
}

void ApplicationManager::setLoadingScreenLevel(const std::string& sceneName) {
    SceneObject* screen = World::get().findByName(ObjectName::LoadingObject);
    // A missing screen or component is passed over quietly here; sendLoadNextLevel reports a
    // missing screen afterwards.
    if (LoadingComponent* loading = screen ? screen->get<LoadingComponent>() : nullptr) loading->levelName = sceneName;
}

// A required receiver: without the loading screen, the engine's missing-receiver line.
void ApplicationManager::sendLoadNextLevel() {
    if (SceneObject* screen = World::get().findByName(ObjectName::LoadingObject)) {
        sendMessage(*screen, Message::LoadNextLevel, {}, Receiver::Required);
        return;
    }
    Log::instance().error(std::string("no receiver for message \"") + Message::LoadNextLevel + "\" on \"" +
                          ObjectName::LoadingObject + "\"");
}

void ApplicationManager::setActive(const Ref<SceneObject>& object, bool active) {
    if (object) object->setActive(active);
}
