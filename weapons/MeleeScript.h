#pragma once
// The close-combat weapon (an axe): a press of "Fire" swings it, and half a
// second later a short ray straight ahead decides what within reach is hit.
// No ammunition, no aim, no reload.
//
// Scene fields:
//   weaponAnim        animation player with the idle, swing and draw clips
//   idleAnim, axeHit, DrawAnimation   clip names; an empty axeHit swings unanimated
//   meleeAttackRange  reach, metres; only hits nearer than this count
//   meleeDamage       float ApplyDamage sent upwards from the hit collider
//   meleeSlash, meleeHitUntagged   sound and effect on a surface
//   meleeHitEnemy     effect on an "Enemy"
//   force             push on a hit rigid body
#include <memory>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/gui/GuiSkin.h"

class Template;

class MeleeScript : public Component {
public:
    Ref<SceneObject> weaponAnim;
    std::string idleAnim = "Idle";
    float meleeAttackRange = 3.0f;
    float meleeDamage = 300.0f;
    ClipRef meleeSlash;
    std::shared_ptr<const Template> meleeHitUntagged;
    std::shared_ptr<const Template> meleeHitEnemy;
    bool inAttack = false;
    std::string axeHit = "HitAnim";
    std::string DrawAnimation = "DrawAXE";
    ClipRef soundDraw;
    ClipRef soundAxeSlash;
    TextureRef crosshair;
    SkinRef mySkin;
    float force = 400.0f;
    bool selected = false;
    LayerMask layerMask;

    static void describe(ClassBuilder<MeleeScript>& c);

    void onFirstTick() override;
    void onFrameTick() override;
    void onGui() override;

    Sequence MeleeAttack();
    Sequence MeleeAttackHit();
    Sequence DrawWeapon();
    void Deselect();

private:
    void strike();
    void playOnOwnSource(const ClipRef& clip);
};
