#pragma once
// Removes its object `timeOut` seconds after it is created, optionally
// leaving its children in the scene.
//
// Scene fields:
//   timeOut         seconds from creation
//   detachChildren  the children become root objects and stay
#include "platform/core/Component.h"

class TimedObjectDestructor : public Component {
public:
    float timeOut = 1.0f;
    bool detachChildren = false;

    static void describe(ClassBuilder<TimedObjectDestructor>& c);

    void onCreate() override;
    void DestroyNow();
};
