#pragma once
// Moves its object at a steady speed.
//
// Scene fields:
//   translationSpeedX, translationSpeedY, translationSpeedZ   metres per second
//   local   along the object's own axes (else the world's)
#include "platform/core/Component.h"

class MGE_moveThis : public Component {
public:
    float translationSpeedX = 0.0f;
    float translationSpeedY = 1.0f;
    float translationSpeedZ = 0.0f;
    bool local = true;

    static void describe(ClassBuilder<MGE_moveThis>& c);

    void onFrameTick() override;
};
