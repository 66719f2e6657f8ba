#pragma once
// A marker that scenes put on objects; it has no fields and does nothing.
#include "platform/core/Component.h"

class Hit : public Component {
public:
    static void describe(ClassBuilder<Hit>& c);
};
