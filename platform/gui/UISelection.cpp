/*
 * Holds the program-wide selection in one lazily built static Ref that current and select share.
 */
#include "platform/gui/UISelection.h"

#include "platform/core/SceneObject.h"

Ref<SceneObject>& UISelection::selected() {
    static Ref<SceneObject> object;
    return object;
}

SceneObject* UISelection::current() { return selected().get(); }

void UISelection::select(SceneObject* object) { selected() = Ref<SceneObject>(object); }
