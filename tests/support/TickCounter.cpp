/*
 * Registers the two counters and Hit, which counts only amounts above zero.
 */
#include "tests/support/TickCounter.h"

#include "platform/core/Describe.h"

void TickCounter::describe(ClassBuilder<TickCounter>& c) {
    c.field("ticks", &TickCounter::ticks).field("hits", &TickCounter::hits).op<&TickCounter::Hit>("Hit");
}
REGISTER_COMPONENT(TickCounter);
