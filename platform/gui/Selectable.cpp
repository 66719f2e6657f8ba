/*
 * Registers the menu control and finds the first one under a panel, going by its enabled state and
 * not by interactable.
 */
#include "platform/gui/Selectable.h"

#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

void Selectable::describe(ClassBuilder<Selectable>& c) { c.field("interactable", &Selectable::interactable); }
REGISTER_COMPONENT(Selectable);

Selectable* Selectable::firstUnder(SceneObject& panel) {
    for (Selectable* s : panel.getAllInChildren<Selectable>())
        if (s->enabled()) return s;
    return nullptr;
}
