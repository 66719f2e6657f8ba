#pragma once
// Sparks where a rotor touches something: a copy of hitPrefab at the rotor
// when it enters a trigger, at the first contact point when it strikes a collider.
//
// Scene fields:
//   hitPrefab   the hit effect
#include <memory>

#include "platform/core/Component.h"

class Template;

class RotorHit : public Component {
public:
    std::shared_ptr<const Template> hitPrefab;

    static void describe(ClassBuilder<RotorHit>& c);

    void onTriggerEnter(Collider& other) override;
    void onContactBegin(const Contact& contact) override;
};
