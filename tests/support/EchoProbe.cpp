/*
 * Registers a component that takes its whole table from MessageProbe.
 */
#include "tests/support/EchoProbe.h"

#include "platform/core/Describe.h"

void EchoProbe::describe(ClassBuilder<EchoProbe>& c) { c.inherit<MessageProbe>(); }
REGISTER_COMPONENT(EchoProbe);
