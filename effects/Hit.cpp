/*
 * Registers the marker so that scenes can attach it by type.
 */
#include "effects/Hit.h"

#include "platform/core/Describe.h"

void Hit::describe(ClassBuilder<Hit>&) {}
REGISTER_COMPONENT(Hit);
