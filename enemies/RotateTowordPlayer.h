#pragma once
// The gunner of an enemy that travels a scripted path: it keeps turning so
// that its forward axis points away from the player, and in every frame in
// which its path mover's current waypoint is a stop (a positive wait) it
// fires: gun sound at most every `fireRate` seconds, muzzle effects on both
// sides for 6 seconds at a time, and 0.02 of the mission's player health per
// frame. The drain ignores the pause.
//
// Scene fields:
//   player                     the player
//   leftEffect, rightEffect    muzzle effects, inactive when not firing
//   damping                    turn rate factor
//   SoundGun                   gun sound
//   fireRate                   seconds between gun sounds at least
//   nextFireTime               game time of the last gun sound
//   isEffectStart              the muzzle effects are showing
// The path mover is the one on the object named "Movement", found at the first tick.
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class WaypointMover;

class RotateTowordPlayer : public Component {
public:
    Ref<SceneObject> player;
    Ref<SceneObject> leftEffect;
    Ref<SceneObject> rightEffect;
    float damping = 0.98f;
    ClipRef SoundGun;
    float fireRate = 0.1f;
    float nextFireTime = 0.0f;
    bool isEffectStart = false;

    static void describe(ClassBuilder<RotateTowordPlayer>& c);

    void onFirstTick() override;
    void onFrameTick() override;

    void ShootSound();
    void HideEffect();

    static constexpr float kHealthPerFiringFrame = 0.02f;
    static constexpr float kEffectSeconds = 6.0f;

private:
    void turnAwayFromPlayer();
    bool atAStop() const;
    void showEffects();
    static void setActive(const Ref<SceneObject>& effect, bool active);

    Ref<WaypointMover> mover_;
};
