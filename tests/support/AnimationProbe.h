#pragma once
// Test component: what its object's animation player says about one clip,
// as fields a scenario can check (file clips and inline clips alike).
#include <string>

#include "platform/core/Component.h"

class AnimationProbe : public Component {
public:
    static void describe(ClassBuilder<AnimationProbe>& c);

    std::string clip;

    bool playing() const;
    float length() const;
    float time() const;
};
