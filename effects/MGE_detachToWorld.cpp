/*
 * Clears the parent once, at the first tick, so a parent given later stays.
 */
#include "effects/MGE_detachToWorld.h"

#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

void MGE_detachToWorld::describe(ClassBuilder<MGE_detachToWorld>&) {}
REGISTER_COMPONENT(MGE_detachToWorld);

void MGE_detachToWorld::onFirstTick() { object().setParent(nullptr); }
