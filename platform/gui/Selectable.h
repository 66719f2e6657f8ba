#pragma once
// A control of a menu that the selection can land on.
//
// Scene fields:
//   interactable  whether the player can operate it
#include "platform/core/Component.h"

class Selectable : public Component {
public:
    bool interactable = true;

    static void describe(ClassBuilder<Selectable>& c);

    // The first enabled selectable on the panel or its active descendants, in
    // path order; null when there is none.
    static Selectable* firstUnder(SceneObject& panel);
};
