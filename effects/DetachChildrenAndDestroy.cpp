/*
 * Empties the holder before removing it: the children go up one level to its parent, or become
 * roots, and only then is it destroyed.
 */
#include "effects/DetachChildrenAndDestroy.h"

#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/World.h"

void DetachChildrenAndDestroy::describe(ClassBuilder<DetachChildrenAndDestroy>&) {}
REGISTER_COMPONENT(DetachChildrenAndDestroy);

void DetachChildrenAndDestroy::onFirstTick() {
    SceneObject& self = object();
    if (SceneObject* parent = self.parent()) {
        // Collected first: re-parenting changes the list being walked.
        std::vector<SceneObject*> children;
        for (const auto& child : self.children()) children.push_back(child.get());
        for (SceneObject* child : children) child->setParent(parent);
    } else {
        self.detachChildren();
    }
    // By now no child hangs on it, so none goes with it.
    World::get().destroy(&self);
}
