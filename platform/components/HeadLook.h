#pragma once
// Turns a character's head towards a point that game code moves around.
//
// Scene fields:
//   lookAtPoint  world position to face
//   head         the object to turn; this component's own object when unset
#include "platform/core/Component.h"

class HeadLook : public Component {
public:
    Vec3 lookAtPoint{};
    Ref<SceneObject> head;

    static void describe(ClassBuilder<HeadLook>& c);

    // Late, so that it overrides the pose that animation set in the frame tick.
    void onLateTick() override;
};
