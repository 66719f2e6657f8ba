#pragma once
// Test component: holds a reference to a MessageProbe, for the load-time
// checks of component references.
#include "platform/core/Component.h"
#include "platform/core/Lifetime.h"
#include "tests/support/MessageProbe.h"

class ProbeWatcher : public Component {
public:
    static void describe(ClassBuilder<ProbeWatcher>& c);

    Ref<MessageProbe> probe;
};
