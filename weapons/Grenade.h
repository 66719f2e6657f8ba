#pragma once
// The grenade-launcher projectile: bursts on any touch (no fuse), pushes
// every rigid body in explosionRadius, tells what it touched to break and
// plays the explosion-effect kit on its own object ("Explode").
//
// Scene fields:
//   minY                below this height the grenade removes itself
//   smoke               trail object destroyed at the burst (optional)
//   explosionEmitter    effect spawned at the burst (optional)
//   explosionTime       carried, unused
//   explosionRadius     radius of the area effect and of the push
//   power               push strength
//   timer               seconds until removal after PlaySound
//   nearSounds, farSounds, farSoundDistance   burst sounds by distance (PlaySound)
//   exploded            the burst has happened
#include <memory>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Template;

class Grenade : public Component {
public:
    Ref<SceneObject> thisTransform;
    float minY = -10.0f;
    Ref<SceneObject> smoke;
    std::shared_ptr<const Template> explosionEmitter;
    float explosionTime = 0.0f;
    float explosionRadius = 0.0f;
    float power = 3200.0f;
    float timer = 0.0f;
    std::vector<ClipRef> nearSounds;
    std::vector<ClipRef> farSounds;
    float farSoundDistance = 25.0f;
    bool exploded = false;

    static void describe(ClassBuilder<Grenade>& c);

    void onFirstTick() override;
    void onFrameTick() override;
    void onContactBegin(const Contact& contact) override;
    void onContactStay(const Contact& contact) override;
    void onContactEnd(const Contact& contact) override;

    void Detonate();
    void PlaySound(float distance);

private:
    void burstOnTouch();
    void hideModel();
    void affectAround(Vec3 centre);
};
