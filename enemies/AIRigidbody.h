#pragma once
// A rigid-body drifter: it keeps pushing itself forward and to its right,
// one newton each way, until it reaches `maxSpeed`; its rotation is frozen.
//
// Scene fields:
//   maxSpeed   metres per second above which it stops pushing
//   force      carried, unused
#include "platform/core/Component.h"

class AIRigidbody : public Component {
public:
    float maxSpeed = 7.0f;
    float force = 8.0f;

    static void describe(ClassBuilder<AIRigidbody>& c);

    void onCreate() override;
    void onPhysicsTick() override;
};
