#pragma once
// A hostile projectile: where it strikes it leaves an impact effect and stops
// (its rigid body removed); on the player's hit box it costs the mission
// health PlayerDamageAmmount and disappears.
//
// Scene fields:
//   createThis            impact effect, a root object gone after 3 s
//   PlayerDamageAmmount   mission health lost on a hit-box strike
//   playerTank            set on a hit-box strike: the object struck
#include <memory>

#include "platform/core/Component.h"

class Template;

class MGERocketCollision : public Component {
public:
    std::shared_ptr<const Template> createThis;
    float PlayerDamageAmmount = 15.0f;
    Ref<SceneObject> playerTank;

    static void describe(ClassBuilder<MGERocketCollision>& c);

    void onContactBegin(const Contact& contact) override;

private:
    bool struck_ = false;
};
