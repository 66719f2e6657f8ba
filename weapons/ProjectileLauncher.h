#pragma once
// What the stand-alone rocket and grenade launchers share: while "Fire1" is
// held, one projectile every reloadTime seconds at initialSpeed along the
// launcher's forward axis, a counter in a screen text, and the "Drop" button
// broadcasting DropWeapon. Not a component of its own.
//
// Scene fields of both launchers:
//   projectile      rigid-body template fired
//   initialSpeed    muzzle speed, metres per second
//   reloadTime      least time between shots, seconds
//   ammoCount       projectiles left
//   lastShot        game time of the last shot
//   launchPosition  where projectiles appear, with its rotation
//   animGL          animation player with the fire clip
//   soundFire       played on the launcher's audio source per shot
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Template;

class ProjectileLauncher : public Component {
public:
    std::shared_ptr<const Template> projectile;
    float initialSpeed = 30.0f;
    float reloadTime = 0.5f;
    float ammoCount = 20.0f;
    float lastShot = -10.0f;
    Ref<SceneObject> launchPosition;
    Ref<SceneObject> animGL;
    ClipRef soundFire;

    static void describe(ClassBuilder<ProjectileLauncher>& c);

    void onFrameTick() override;

    void Fire();
    // Refreshes the counter text.
    virtual void Gui() = 0;

protected:
    virtual const char* fireClip() const = 0;
    virtual void launched(SceneObject&) {}
    void playOnOwnSource(const ClipRef& clip);

private:
    void ignoreTheCarrier(SceneObject& shot);
};
