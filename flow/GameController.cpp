/*
 * Runs one level's mission from its first tick to its finish. The first tick resets the class-wide
 * state and notes which objective kinds are present; each frame then updates the health bar and
 * tests those kinds through a table of member pointers. Once the cleared count equals the number
 * of markers, checking gives way to the slow-motion finish, which ends in the level-clear screen
 * or, after the last level, the menu. Hiding and showing the playing screen also disables and
 * enables the player's controls, and the pause operations use the same pair.
 */
#include "flow/GameController.h"

#include <cmath>

#include "flow/GameNames.h"
#include "flow/StoredSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/gui/BarWidget.h"
#include "platform/physics/RigidBody.h"
#include "platform/services/Advertising.h"
#include "platform/base/Log.h"

namespace {

constexpr float kStartHealth = 30.0f;
constexpr float kSlowMotionScale = 0.2f;
constexpr float kNormalTimeScale = 1.0f;
constexpr Vec3 kLauncherParking{500.0f, 5000.0f, 500.0f};
// The player's movement and look components, reached by class name so that
// the flow does not depend on the player's code.
constexpr const char* kMovementControllerClass = "RigidController";
constexpr const char* kLookClass = "MouseLook";
constexpr const char* kEnemiesClearedLine = "true";

// An empty object, an unregistered class name or an object without that component leaves
// everything unchanged, so callers need no checks of their own.
void setComponentEnabled(SceneObject* object, const char* className, bool enabled) {
    const ClassInfo* cls = Registry::instance().find(className);
    if (!object || !cls) return;
    if (Component* c = object->get(*cls)) c->setEnabled(enabled);
}

const char* flagText(bool flag) { return flag ? "true" : "false"; }

}  // namespace

// One objective kind: its flag, its clear condition and its marker's name, in checking order.
struct GameController::ObjectiveKind {
    // Member pointers let one loop serve every kind: the flag says whether the kind is still open,
    // and cleared tests the world for it.
    bool GameController::*flag;
    bool (GameController::*cleared)() const;
    const char* marker;
};

// Built on the first call and shared by all controllers, since it holds member pointers and no
// object state. A new kind needs a row here, a flag, a test and a presence check in
// findObjectiveKinds.
const std::vector<GameController::ObjectiveKind>& GameController::objectiveKinds() {
    static const std::vector<ObjectiveKind> kinds = {
        {&GameController::isEnemy, &GameController::enemiesCleared, ObjectiveMarker::Enemy},
        {&GameController::isVehicle, &GameController::vehiclesCleared, ObjectiveMarker::Vehicle},
        {&GameController::isEnemyMachingun, &GameController::machineGunsCleared, ObjectiveMarker::MachineGun},
        {&GameController::isTank, &GameController::tankCleared, ObjectiveMarker::EnemyTank},
        {&GameController::isHeli, &GameController::heliCleared, ObjectiveMarker::Heli},
    };
    return kinds;
}

void GameController::describe(ClassBuilder<GameController>& c) {
    c.classField("playerHealth", &GameController::playerHealth)
        .classField("gamePaused", &GameController::gamePaused)
        .classField("levelComplete", &GameController::levelComplete)
        .classField("numberOFVehicle", &GameController::numberOFVehicle)
        .classField("numberOFMachineGun", &GameController::numberOFMachineGun)
        .field("player", &GameController::player)
        .field("playerGun", &GameController::playerGun)
        .field("control", &GameController::control)
        .field("healthBar", &GameController::healthBar)
        .field("gameOverUI", &GameController::gameOverUI)
        .field("levelClearUI", &GameController::levelClearUI)
        .field("missionUI", &GameController::missionUI)
        .field("objectiveList", &GameController::objectiveList)
        .field("gameSlowingTime", &GameController::gameSlowingTime)
        .field("deathAds", &GameController::deathAds)
        .field("isEnemy", &GameController::isEnemy)
        .field("isVehicle", &GameController::isVehicle)
        .field("isEnemyMachingun", &GameController::isEnemyMachingun)
        .field("isTank", &GameController::isTank)
        .field("isHeli", &GameController::isHeli)
        .field("TotalObjective", &GameController::TotalObjective)
        .field("clearObjective", &GameController::clearObjective)
        .op<&GameController::GameUIStatus>("GameUIStatus")
        .op<&GameController::HidePlayingScreen>("HidePlayingScreen")
        .op<&GameController::ShowPlayingScreen>("ShowPlayingScreen")
        .op<&GameController::CompleteMethod>("CompleteMethod");
}
REGISTER_COMPONENT(GameController);

// ---------------------------------------------------------------- level start

void GameController::onFirstTick() {
    resetMissionState();
    applyStoredVolume();
    storeDefaultSensitivity();
    findObjectiveKinds();
    // The total is the length of the marker list, not the number of flags set, so the list needs
    // exactly one entry for each kind present in the level.
    TotalObjective = int(objectiveList.size());
}

void GameController::resetMissionState() {
    // These fields are static and keep their values across scene loads, so without this reset a
    // new level would start with the last one's health, hits and levelComplete.
    playerHealth = kStartHealth;
    numberOFMachineGun = 0.0f;
    numberOFVehicle = 0.0f;
    gamePaused = false;
    levelComplete = false;
}

void GameController::applyStoredVolume() {
    // Also brings the sound back when a level starts while the listener is still muted by a pause.
    StoredSettings::applyListenerVolume(StoredSettings::volume(SettingKey::SliderSfx));
}

void GameController::storeDefaultSensitivity() {
    // Written only when nothing is stored, so a sensitivity the player chose is kept.
    if (!StoredSettings::hasSensitivity())
        StoredSettings::store(SettingKey::SliderSensitivity, StoredSettings::kDefaultSensitivity);
}

// Only presence counts here; a flag the scene set already stays set.
void GameController::findObjectiveKinds() {
    const World& world = World::get();
    // Presence of guns, tank and helicopter is looked up by object name, but their clearing is
    // tested by tag. Such an object needs both: a tank named "EnemyTank" without the tag "Enemy
    // Tank" would count as cleared on the first check.
    isEnemyMachingun = isEnemyMachingun || world.findByName(ObjectName::SentryGun);
    isEnemy = isEnemy || world.findByTag(Tag::Enemy);
    isVehicle = isVehicle || world.findByTag(Tag::Vehicle);
    isTank = isTank || world.findByName(ObjectName::EnemyTank);
    isHeli = isHeli || world.findByName(ObjectName::Movement);
}

// ---------------------------------------------------------------- every frame

void GameController::onFrameTick() {
    showHealth();
    parkLauncher();
    // The frame that clears the last objective still returns here, so the finish begins on the
    // next one. With an empty marker list both counts are 0 and the finish begins on the first
    // frame.
    if (TotalObjective != clearObjective) {
        checkObjectives();
        return;
    }
    runFinish();
}

// Below 0 the bar keeps its last value.
void GameController::showHealth() {
    if (playerHealth < 0.0f || !healthBar) return;
    // Truncation drops the fraction: 12.7 shows as 12, and 0.4 shows as 0 although the player is
    // still alive.
    if (BarWidget* bar = healthBar->get<BarWidget>()) bar->value = int(std::trunc(playerHealth));
}

void GameController::parkLauncher() {
    // Looked up again every frame, so a launcher that appears or moves during play is also put
    // back.
    if (SceneObject* launcher = World::get().findByName(ObjectName::RpgLauncher)) launcher->setPosition(kLauncherParking);
}

void GameController::checkObjectives() {
    // Several kinds may clear in the same frame, and each is counted separately.
    for (const ObjectiveKind& kind : objectiveKinds())
        if (this->*kind.flag && (this->*kind.cleared)()) clearObjectiveKind(kind);
}

void GameController::clearObjectiveKind(const ObjectiveKind& kind) {
    showMarker(kind.marker);
    // Lowering the flag keeps the kind from being counted again on the next frame, when its clear
    // test would usually still hold.
    this->*kind.flag = false;
    clearObjective += 1;
    if (kind.flag == &GameController::isEnemy) Log::instance().write(kEnemiesClearedLine);
}

// A kind without its marker still counts, so that the level can be won; the
// scene fault is reported once, when the kind clears.
void GameController::showMarker(const char* markerName) {
    // Empty entries are skipped and the search ends at the first matching name, so a second marker
    // with the same name stays hidden.
    for (const Ref<SceneObject>& marker : objectiveList)
        if (marker && marker->name() == markerName) {
            marker->setActive(true);
            return;
        }
    Log::instance().write(std::string("warning: GameController on \"") + object().name() +
                          "\": objectiveList has no marker \"" + markerName + "\"");
}

bool GameController::enemiesCleared() const { return !World::get().findByTag(Tag::Enemy); }

// An equality test on purpose: hits are counted, not vehicles, so two hits on
// one vehicle and one on another clear three vehicles.
bool GameController::vehiclesCleared() const {
    // The vehicles are counted anew at each check, so the number to reach follows those tagged at
    // that moment.
    return numberOFVehicle == float(World::get().findAllByTag(Tag::Vehicle).size());
}

bool GameController::machineGunsCleared() const { return !World::get().findByTag(Tag::MachineGun); }

bool GameController::tankCleared() const { return !World::get().findByTag(Tag::EnemyTank); }

bool GameController::heliCleared() const { return !World::get().findByTag(Tag::Heli); }

// Runs on every frame after the last objective clears: slow motion for
// gameSlowingTime game seconds, then the level is won and its screen applied
// again each frame.
void GameController::runFinish() {
    // Skipped once the level is won, or later frames would bring the slow motion back.
    if (!levelComplete) {
        Clock::setTimeScale(kSlowMotionScale);
        slowingDown_ = true;
    }
    // The delta is game time, so slow motion stretches the wait: 1 game second at scale 0.2 lasts
    // about 5 real seconds.
    gameSlowingTime -= Clock::deltaTime();
    if (gameSlowingTime > 0.0f) return;
    levelComplete = true;
    Clock::setTimeScale(kNormalTimeScale);
    slowingDown_ = false;
    // The last level, build index 7, goes straight to the menu, with neither a rewarded video nor
    // the level-clear screen.
    if (World::get().buildIndex() == SceneName::kLastLevelBuildIndex) {
        World::get().loadScene(SceneName::MainMenu);
        return;
    }
    // Reached on every later frame as well; deathAds limits the video to one offer, and showing
    // the screen again changes nothing.
    offerRewardedVideo();
    GameUIStatus();
}

// deathAds is shared with the game-over interstitial: one offer per level.
void GameController::offerRewardedVideo() {
    if (deathAds) return;
    AdvertisingService& ads = AdvertisingService::instance();
    if (ads.rewardedReady()) {
        // The callback may come after this controller has gone, so it holds a Ref and tests it
        // instead of capturing a bare this.
        Ref<GameController> self(this);
        ads.showRewarded([self](bool completed, std::string advertiser) {
            if (self) self->CompleteMethod(completed, std::move(advertiser));
        });
    }
    // Set even when no video was ready, so the offer is not tried again on later frames.
    deathAds = true;
}

void GameController::onDestroy() {
    // The time scale is global and would carry over into the next scene. It is restored only while
    // this controller's own slow motion is running.
    if (slowingDown_) Clock::setTimeScale(kNormalTimeScale);
}

// ---------------------------------------------------------------- screens

void GameController::GameUIStatus() {
    // Health is tested before levelComplete, so a player at 0 gets the game-over screen even when
    // the level has been won.
    if (playerHealth <= 0.0f) {
        setActive(gameOverUI, true);
        HidePlayingScreen();
        // Only the advertisement is limited to once per level; the screen changes above are
        // applied on every call.
        if (deathAds) return;
        AdvertisingService& ads = AdvertisingService::instance();
        if (ads.interstitialReady()) ads.showInterstitial();
        deathAds = true;
        return;
    }
    if (levelComplete) {
        setActive(levelClearUI, true);
        HidePlayingScreen();
    }
}

void GameController::HidePlayingScreen() {
    setActive(healthBar, false);
    setActive(playerGun, false);
    setActive(control, false);
    setActive(missionUI, false);
    setPlayerControls(false);
    // Disabling the controls stops new input, while the freeze also stops the body's remaining
    // motion, such as a fall.
    setPlayerFrozen(true);
}

void GameController::ShowPlayingScreen() {
    setActive(playerGun, true);
    setActive(healthBar, true);
    setActive(control, true);
    setActive(missionUI, true);
    setPlayerControls(true);
    setPlayerFrozen(false);
}

void GameController::setPlayerControls(bool enabled) {
    setComponentEnabled(player.get(), kMovementControllerClass, enabled);
    setComponentEnabled(player.get(), kLookClass, enabled);
    // The look component is switched on both the player and the main camera; leaving one out would
    // let the view still turn on a stopped screen.
    setComponentEnabled(World::get().findByName(ObjectName::MainCamera), kLookClass, enabled);
}

// Frozen: every axis held. Playing: upright (rotation held), free to move.
void GameController::setPlayerFrozen(bool frozen) {
    RigidBody* body = player ? player->get<RigidBody>() : nullptr;
    if (!body) return;
    body->setFreezePosition(frozen ? AxisFlags::all() : AxisFlags::none());
    // Rotation is held in both states, so only the position freeze differs between frozen and
    // playing.
    body->setFreezeRotation(AxisFlags::all());
}

void GameController::CompleteMethod(bool completed, std::string advertiser) {
    AdvertisingService& ads = AdvertisingService::instance();
    // The result is used only for a debug line, such as one ending in "-> Completed true"; outside
    // debug mode the call does nothing.
    if (!ads.debug()) return;
    const std::string line = "Closed rewarded from: " + advertiser + " -> Completed " + flagText(completed);
    Log::instance().write(line);
    ads.debugWrite(line);
}

void GameController::setActive(const Ref<SceneObject>& object, bool active) {
    if (object) object->setActive(active);
}
