#pragma once
// Shows how far a target is, in whole metres, in a floating text.
//
// Scene fields:
//   target            what to measure to; unset: nothing is shown
//   myTransform       its own object, taken at the first tick
//   distanceTextMesh  the text that shows the distance
//   currentDistance   the last text shown
#include <string>

#include "platform/core/Component.h"

class WorldText;

class Distance : public Component {
public:
    Ref<SceneObject> target;
    Ref<SceneObject> myTransform;
    Ref<WorldText> distanceTextMesh;
    std::string currentDistance;

    static void describe(ClassBuilder<Distance>& c);

    void onFirstTick() override;
    void onFrameTick() override;
};
