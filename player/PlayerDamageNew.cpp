/*
 * Keeps a second health count next to the mission's shared one and turns its changes into overlay
 * and death effects. Messages change hitPoints between ticks; the frame tick then fades the flash,
 * regenerates, caps and tests for death. A hit sets `time`, the tick copies it to `alpha`, and the
 * GUI pass draws from that. The Die operation is a separate sequence with a guard of its own,
 * `callFunction`, while the tick's death effects are guarded by `playerDie`.
 */
#include "player/PlayerDamageNew.h"

#include "flow/GameController.h"
#include "flow/GameNames.h"
#include "hud/ScoreManager.h"
#include "platform/audio/OneShotAudio.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/core/App.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"

namespace {
constexpr float kHitCost = 1.0f;
constexpr float kFlashSeconds = 2.0f;
constexpr float kAlphaToOpacity = 0.1f;
constexpr float kDeadReplacementSeconds = 3.0f;
constexpr double kDieSequenceSeconds = 4.5;
constexpr const char* kShakeClip = "exploasion";
constexpr const char* kDamageLine = "true";
}  // namespace

void PlayerDamageNew::describe(ClassBuilder<PlayerDamageNew>& c) {
    c.field("hitPoints", &PlayerDamageNew::hitPoints)
        .field("regenerationSkill", &PlayerDamageNew::regenerationSkill)
        .field("shieldSkill", &PlayerDamageNew::shieldSkill)
        .field("painSound", &PlayerDamageNew::painSound)
        .field("die", &PlayerDamageNew::die)
        .field("deadReplacement", &PlayerDamageNew::deadReplacement)
        .field("mySkin", &PlayerDamageNew::mySkin)
        .field("explShake", &PlayerDamageNew::explShake)
        .field("radar", &PlayerDamageNew::radar)
        .field("maxHitPoints", &PlayerDamageNew::maxHitPoints)
        .field("damageTexture", &PlayerDamageNew::damageTexture)
        .field("time", &PlayerDamageNew::time)
        .field("alpha", &PlayerDamageNew::alpha)
        .field("callFunction", &PlayerDamageNew::callFunction)
        .field("scoreManager", &PlayerDamageNew::scoreManager)
        .field("playerDie", &PlayerDamageNew::playerDie)
        .op<&PlayerDamageNew::Damage>(Message::Damage)
        .op<&PlayerDamageNew::Medic>(Message::Medic)
        .op<&PlayerDamageNew::Exploasion>(Message::Exploasion)
        .op<&PlayerDamageNew::Die>("Die");
}
REGISTER_COMPONENT(PlayerDamageNew);

// Looked up afresh on each call; the result is null without a tagged UI object or its controller,
// so callers test it.
GameController* PlayerDamageNew::missionController() {
    SceneObject* ui = World::get().findByTag(Tag::UI);
    return ui ? ui->get<GameController>() : nullptr;
}

// ---------------------------------------------------------------- ticks

void PlayerDamageNew::onFirstTick() {
    // The starting value becomes the cap and replaces any maxHitPoints set in the scene.
    maxHitPoints = hitPoints;
    alpha = 0.0f;
}

void PlayerDamageNew::onFrameTick() {
    fadeDamageFlash();
    regenerate();
    capHitPoints();
    checkDeath();
}

// alpha follows time below 0 too: the overlay is then simply invisible.
void PlayerDamageNew::fadeDamageFlash() {
    // The last step can overshoot: 0.01 s left less a 0.02 s frame leaves -0.01, and `time` then
    // stands still until the next hit.
    if (time > 0.0f) time -= Clock::deltaTime();
    alpha = time;
}

void PlayerDamageNew::regenerate() {
    // Equality counts, so at full health a positive skill lifts the value just above the maximum
    // and capHitPoints takes the excess off in the same tick.
    if (hitPoints <= maxHitPoints) hitPoints += Clock::deltaTime() * float(regenerationSkill);
}

// Pickups through the weapon manager write hitPoints directly; this brings them back.
void PlayerDamageNew::capHitPoints() {
    if (hitPoints <= maxHitPoints) return;
    hitPoints = maxHitPoints;
    SceneObject* manager = World::get().findByName(ObjectName::ScoreManager);
    scoreManager = manager ? manager->get<ScoreManager>() : nullptr;
}

void PlayerDamageNew::checkDeath() {
    // Nothing here clears the flag again, so the effects play once for the life of the component.
    if (playerDie) return;
    if (GameController::playerHealth > 0.0f && hitPoints > 0.0f) return;
    playDeathEffects();
}

// Controller, shake and template are each optional, and a missing one doesn't stop the others. The
// flag is set either way, so nothing is tried again on the next frame.
void PlayerDamageNew::playDeathEffects() {
    if (GameController* controller = missionController()) controller->GameUIStatus();
    shakeView();
    if (SceneObject* dead = spawnDeadReplacement()) World::get().destroy(dead, kDeadReplacementSeconds);
    playerDie = true;
}

SceneObject* PlayerDamageNew::spawnDeadReplacement() {
    if (!deadReplacement) return nullptr;
    return World::get().instantiate(*deadReplacement, object().position(), object().rotation());
}

void PlayerDamageNew::shakeView() {
    AnimationPlayer* shake = explShake ? explShake->get<AnimationPlayer>() : nullptr;
    if (shake) shake->play(kShakeClip);
}

// ---------------------------------------------------------------- damage overlay

void PlayerDamageNew::onGui() {
    // Returns before the skin and colour are touched, so a paused or lost mission gets no overlay.
    if (GameController::playerHealth <= 0.0f || GameController::gamePaused) return;
    gui::setSkin(mySkin.get());
    Color overlay = Color::white();
    // Just after a hit alpha is near 2, so the opacity starts near 0.2 and falls to 0 with the
    // flash.
    overlay.a = alpha * kAlphaToOpacity;
    gui::setColor(overlay);
    gui::texture({0.0f, 0.0f, float(App::screenWidth()), float(App::screenHeight())}, damageTexture);
}

// ---------------------------------------------------------------- messages

void PlayerDamageNew::Damage() {
    // Written before the tests, so a message that is then ignored still leaves a line.
    Log::instance().write(kDamageLine);
    if (GameController::playerHealth <= 0.0f || GameController::gamePaused) return;
    if (hitPoints > 0.0f) {
        hitPoints -= kHitCost;
        // Both counts drop together here, but regeneration and Medic raise hitPoints alone, so the
        // two can drift apart.
        GameController::playerHealth -= kHitCost;
        time = kFlashSeconds;
        // Reached by the hit that takes the value from above 0 to 0 or below, say from 1 to 0; the
        // controller hears of it at once and not at the next frame tick.
        if (hitPoints <= 0.0f)
            if (GameController* controller = missionController()) controller->GameUIStatus();
    }
    Log::instance().write(formatGeneral(hitPoints));
}

// Capped at once: 80 + 50 with a maximum of 100 ends at 100, without waiting for the frame tick.
void PlayerDamageNew::Medic(int medic) {
    hitPoints += float(medic);
    if (hitPoints > maxHitPoints) hitPoints = maxHitPoints;
}

void PlayerDamageNew::Exploasion() { shakeView(); }

// ---------------------------------------------------------------- death sequence

Sequence PlayerDamageNew::Die() {
    if (callFunction) co_return;
    // Set before the sequence first waits, so a second start in the meantime ends at once.
    callFunction = true;
    if (die && deadReplacement) playClipAt(die, object().position());
    switchOffPlayer();
    hideRadar();
    spawnDeadReplacement();
    // Only keeps the sequence running for 4.5 s more; no step follows the wait.
    co_await wait(kDieSequenceSeconds);
}

// Behaviours and renderers go; colliders and the body stay, so the object
// keeps its place in the world.
void PlayerDamageNew::switchOffPlayer() {
    for (Component* c : object().getAllInChildren<Component>()) {
        if (dynamic_cast<Collider*>(c) || dynamic_cast<RigidBody*>(c)) continue;
        c->setEnabled(false);
    }
}

void PlayerDamageNew::hideRadar() {
    if (!radar) return;
    // The `radar` field decides whether anything is hidden, but the object switched off is the one
    // found by tag.
    if (SceneObject* tagged = World::get().findByTag(Tag::Radar)) tagged->setActive(false);
}
