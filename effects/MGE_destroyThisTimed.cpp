/*
 * The countdown is the world's: one destroy call at the first tick carries the delay, and nothing
 * here ticks afterwards.
 */
#include "effects/MGE_destroyThisTimed.h"

#include "platform/core/Describe.h"
#include "platform/core/World.h"

void MGE_destroyThisTimed::describe(ClassBuilder<MGE_destroyThisTimed>& c) {
    c.field("destroyTime", &MGE_destroyThisTimed::destroyTime);
}
REGISTER_COMPONENT(MGE_destroyThisTimed);

void MGE_destroyThisTimed::onFirstTick() { World::get().destroy(&object(), destroyTime); }
