#pragma once
// The thrown hand grenade: spins about its right axis in flight and bursts
// where it first touches anything solid, the thrower included.
//
// Scene fields:
//   explosionPrefab  explosion spawned at the contact, up along the normal
//   rotationSpeed    spin, degrees per second
#include <memory>

#include "platform/core/Component.h"

class Template;

class RotateGrenade : public Component {
public:
    std::shared_ptr<const Template> explosionPrefab;
    float rotationSpeed = 100.0f;

    static void describe(ClassBuilder<RotateGrenade>& c);

    void onFrameTick() override;
    void onContactBegin(const Contact& contact) override;

private:
    bool burst_ = false;
};
