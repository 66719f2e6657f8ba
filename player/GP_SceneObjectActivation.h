#pragma once
// Activates a scene object when its own scene is created, so that an object
// kept inactive in the editor starts active in play.
//
// Scene fields:
//   sceneObject   the object to activate
#include "platform/core/Component.h"

class GP_SceneObjectActivation : public Component {
public:
    Ref<SceneObject> sceneObject;

    static void describe(ClassBuilder<GP_SceneObjectActivation>& c);

    void onCreate() override;
};
