#pragma once
// A plain power thrower: holding "Fire" charges without limit (the audio
// pitch rising with it), releasing lobs `ball` from spawnPos.
//
// Scene fields:
//   barSpeed    power per second while held
//   ball        the thrown rigid-body template
//   spawnPos    where it appears; its forward axis is the direction
//   shotForce   force per unit of power
//   throwSound  one-shot sound of a throw
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Template;

class ThrowScript : public Component {
public:
    float thePower = 0.0f;
    bool increasing = false;
    bool shooting = false;
    float barSpeed = 25.0f;
    std::shared_ptr<const Template> ball;
    Ref<SceneObject> spawnPos;
    float shotForce = 5.0f;
    ClipRef throwSound;

    static void describe(ClassBuilder<ThrowScript>& c);

    void onFrameTick() override;
    void onGui() override;

    void Shoot(float power);
    void DrawWeapon();
};
