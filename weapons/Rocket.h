#pragma once
// A fired rocket: flies with the velocity its launcher gave it, bursts on its
// first contact and, by the tag of what it struck, damages the tank, the
// helicopter or a sentry gun, or blackens a vehicle; vehicle and sentry-gun
// hits count towards the mission objectives. Removes itself ("Kill") after
// timeOut seconds when it strikes nothing.
//
// Scene fields:
//   explosion  effect spawned at the contact, up along the normal (its area
//              damage, if any, is the effect's own)
//   timeOut    seconds of flight before the rocket removes itself
#include <memory>

#include "platform/core/Component.h"

class Template;

class Rocket : public Component {
public:
    std::shared_ptr<const Template> explosion;
    float timeOut = 3.0f;

    static void describe(ClassBuilder<Rocket>& c);

    void onFirstTick() override;
    void onContactBegin(const Contact& contact) override;

    // Stops the trail, leaves the children behind and removes the rocket.
    void Kill();

private:
    void strike(SceneObject& struck);
    static void moveLauncherAway();

    bool struck_ = false;
};
