/*
 * Registers ProbeWatcher's one reference under the name "probe".
 */
#include "tests/support/ProbeWatcher.h"

#include "platform/core/Describe.h"

void ProbeWatcher::describe(ClassBuilder<ProbeWatcher>& c) { c.field("probe", &ProbeWatcher::probe); }
REGISTER_COMPONENT(ProbeWatcher);
