#pragma once
// Test component: a MessageProbe by inheritance, for class tests and references
// that accept derived classes.
#include "tests/support/MessageProbe.h"

class EchoProbe : public MessageProbe {
public:
    static void describe(ClassBuilder<EchoProbe>& c);
};
