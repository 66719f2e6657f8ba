#pragma once
// Which control of a menu is selected (the one a gamepad or the keyboard acts
// on). One selection for the whole program; it reads empty once the selected
// object is destroyed.
#include "platform/core/Lifetime.h"

class SceneObject;

class UISelection {
public:
    static SceneObject* current();
    // Null clears the selection.
    static void select(SceneObject* object);

private:
    static Ref<SceneObject>& selected();
};
