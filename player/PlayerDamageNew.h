#pragma once
// The player's own hit points beside the mission health (GameController::
// playerHealth). Each Damage message costs exactly 1 of both, whatever its
// amount, and flashes the damage overlay for 2 s; hit points regenerate and
// heal pickups raise them up to the level-start value. The first frame in
// which either value is at 0 or below plays the death effects once: the
// mission controller's screen check, the view shake, and the dead-player
// replacement for 3 s. PlayerDamage is deliberately not handled here.
//
// Scene fields:
//   hitPoints          current hit points; the value at level start is the maximum
//   regenerationSkill  hit points regained per second
//   shieldSkill, painSound   carried, unused
//   die                death sound of the Die sequence
//   deadReplacement    the dead-player template spawned at death
//   mySkin             skin set before drawing the overlay
//   explShake          carries an animation player with the clip "exploasion"
//   radar              the minimap, hidden by the Die sequence
//   maxHitPoints       cap of hitPoints, taken at the first tick
//   damageTexture      the full-screen damage overlay
//   time               seconds left of the damage flash
//   alpha              overlay strength; the opacity is alpha / 10
//   callFunction       the Die sequence has run
//   scoreManager       looked up by name whenever the cap applies; unused
//   playerDie          the death effects have been played
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/gui/GuiSkin.h"

class GameController;
class ScoreManager;
class Template;

class PlayerDamageNew : public Component {
public:
    float hitPoints = 0.0f;
    int regenerationSkill = 0;
    int shieldSkill = 0;
    ClipRef painSound;
    ClipRef die;
    std::shared_ptr<const Template> deadReplacement;
    SkinRef mySkin;
    Ref<SceneObject> explShake;
    Ref<SceneObject> radar;
    float maxHitPoints = 0.0f;
    TextureRef damageTexture;
    float time = 0.0f;
    float alpha = 0.0f;
    bool callFunction = false;
    Ref<ScoreManager> scoreManager;
    bool playerDie = false;

    static void describe(ClassBuilder<PlayerDamageNew>& c);

    void onFirstTick() override;
    void onFrameTick() override;
    void onGui() override;

    void Damage();
    void Medic(int medic);
    void Exploasion();
    // The fuller death path: sound, everything on the player switched off,
    // radar hidden, replacement spawned. Nothing in the game starts it.
    Sequence Die();

private:
    void fadeDamageFlash();
    void regenerate();
    void capHitPoints();
    void checkDeath();
    void playDeathEffects();
    SceneObject* spawnDeadReplacement();
    void shakeView();
    void switchOffPlayer();
    void hideRadar();
    static GameController* missionController();
};
