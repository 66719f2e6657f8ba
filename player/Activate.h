#pragma once
// A switch that operates another object: using it (Action) or shooting it
// (ApplyDamage) sends Action to GO, whose door or lift switch then acts.
//
// Scene fields:
//   GO   the object this switch operates
#include "platform/core/Component.h"

class Activate : public Component {
public:
    Ref<SceneObject> GO;

    static void describe(ClassBuilder<Activate>& c);

    void Action();
    void ApplyDamage();
};
