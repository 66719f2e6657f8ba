#pragma once
// A dropped object that clatters: every contact restarts its audio source with
// a clip picked at random.
//
// Scene fields:
//   sound  the clips to pick from; none: contacts stay silent
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class DropSound : public Component {
public:
    std::vector<ClipRef> sound;

    static void describe(ClassBuilder<DropSound>& c);

    void onContactBegin(const Contact& contact) override;
    void plauDropSound();
};
