#pragma once
// Keeps the car from spinning: while the car yaws with its front wheels
// steered against the direction of travel, their grip drops with the yaw
// rate, so the front cannot pull the car further round.
//
// Scene fields:
//   front                the front wheels
//   compensationFactor   grip lost per radian per second of yaw
//   oldGrip              the first front wheel's grip at the first tick
//   angle, angularVelo   the last drift angle (radians) and yaw rate (radians per second)
#include <vector>

#include "platform/core/Component.h"

class RigidBody;
class Wheel;

class TractionHelper : public Component {
public:
    std::vector<Ref<Wheel>> front;
    float compensationFactor = 0.1f;
    float oldGrip = 0.0f;
    float angle = 0.0f;
    float angularVelo = 0.0f;

    static void describe(ClassBuilder<TractionHelper>& c);

    void onFirstTick() override;
    void onFrameTick() override;

private:
    Ref<RigidBody> body_;
};
