#pragma once
// At its first tick hands its children to its own parent (or lets them become
// root objects when it has none) and removes itself, so an effect's parts
// outlive the holder they were spawned in. No scene fields.
#include "platform/core/Component.h"

class DetachChildrenAndDestroy : public Component {
public:
    static void describe(ClassBuilder<DetachChildrenAndDestroy>& c);

    void onFirstTick() override;
};
