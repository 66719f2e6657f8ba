/*
 * Each frame measures from its own object to the target and stores the result as text without
 * decimals, which is then copied to the text mesh if one is set.
 */
#include "effects/Distance.h"

#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/gui/WorldText.h"
#include "platform/base/TextFormat.h"

void Distance::describe(ClassBuilder<Distance>& c) {
    c.field("target", &Distance::target)
        .field("myTransform", &Distance::myTransform)
        .field("distanceTextMesh", &Distance::distanceTextMesh)
        .field("currentDistance", &Distance::currentDistance);
}
REGISTER_COMPONENT(Distance);

// Replaces a value set in the scene; the measuring uses object() instead.
void Distance::onFirstTick() { myTransform = &object(); }

void Distance::onFrameTick() {
    if (!target) return;
    currentDistance = formatFixed(distance(target->position(), object().position()), 0);
    if (distanceTextMesh) distanceTextMesh->text = currentDistance;
}
