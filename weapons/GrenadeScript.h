#pragma once
// The hand grenade held in the player's hands. Holding "Fire" fills the
// throwing-power bar and pulls the pin; releasing above half power throws a
// grenade pushed by the power, releasing at or below half puts it back.
//
// Scene fields:
//   weaponAnim       animation player with the hand clips
//   DrawAnimation, grenadeThrow, grenadePull   clip names
//   grenadeCount     grenades left; the weapon manager adds pickups here
//   throwForce       force per unit of power
//   powerIncreaseSpeed   power per second while held; drains twice as fast
//   powerBarFullWidth    maximum power; above half of it a release throws
//   grenade          thrown template (carries RotateGrenade)
//   spawnPos         where it is thrown from; its forward axis is the direction
//   grenadeRenderer  the grenade model in the hand
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/gui/GuiSkin.h"

class Template;
class Renderer;

class GrenadeScript : public Component {
public:
    Ref<SceneObject> weaponAnim;
    std::string idleAnim = "Idle";
    std::string DrawAnimation = "DrawAXE";
    std::string grenadeThrow = "GrenadeThrow";
    std::string grenadePull = "GrenadePull";
    ClipRef soundDraw;
    int grenadeCount = 3;
    float throwForce = 15.0f;
    float powerIncreaseSpeed = 80.0f;
    float powerBarFullWidth = 100.0f;
    float thePower = 0.0f;
    bool increasing = false;
    bool throwingGrenade = false;
    std::shared_ptr<const Template> grenade;
    Ref<SceneObject> spawnPos;
    Ref<Renderer> grenadeRenderer;
    TextureRef crosshair;
    SkinRef mySkin;
    bool selected = false;

    static void describe(ClassBuilder<GrenadeScript>& c);

    void onFirstTick() override;
    void onFrameTick() override;
    void onGui() override;

    Sequence ThrowGrenade(float power);
    Sequence DrawWeapon();
    void Deselect();

private:
    void updatePowerBar();
    void release(float power);

    bool throwRunning_ = false;
};
