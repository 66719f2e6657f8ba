#pragma once
// On the object the view points at: hands its position each frame to the
// head-look components of the drivers in the car and in the helicopter.
//
// Scene fields:
//   headLookVehicle, headLookHelicopter  head-look components, optional
#include "platform/core/Component.h"

class HeadLook;

class CursorHit : public Component {
public:
    Ref<HeadLook> headLookVehicle;
    Ref<HeadLook> headLookHelicopter;

    static void describe(ClassBuilder<CursorHit>& c);

    void onLateTick() override;
};
