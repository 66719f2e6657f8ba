/*
 * Switches the referenced scene object on as this component is created; an unset reference leaves
 * the scene as it was.
 */
#include "player/GP_SceneObjectActivation.h"

#include "platform/core/Describe.h"

void GP_SceneObjectActivation::describe(ClassBuilder<GP_SceneObjectActivation>& c) {
    c.field("sceneObject", &GP_SceneObjectActivation::sceneObject);
}
REGISTER_COMPONENT(GP_SceneObjectActivation);

void GP_SceneObjectActivation::onCreate() {
    if (sceneObject) sceneObject->setActive(true);
}
