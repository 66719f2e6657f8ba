#pragma once
// Shows an explosion effect on the vehicle when a launcher rocket strikes it
// (the rocket's own handling is the rocket's).
//
// Scene fields:
//   explosion   an inactive effect on the vehicle, shown once and removed after 6 s
#include "platform/core/Component.h"

class VehicleCollision : public Component {
public:
    Ref<SceneObject> explosion;

    static void describe(ClassBuilder<VehicleCollision>& c);

    void onContactBegin(const Contact& contact) override;
};
