#pragma once
// The use ray on the player's camera: a short ray straight ahead shows the
// prompt while it touches something, and "Use" broadcasts Action to what it
// touches. A target without any Action handler logs the missing receiver.
//
// Scene fields:
//   maxRayDistance   length of the ray, metres
//   layerMask        layers the ray sees
//   mySkin           skin of the prompt
//   showGui          the ray touched something this frame
#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/gui/GuiSkin.h"

class FPSCcameraScript : public Component {
public:
    float maxRayDistance = 2.0f;
    LayerMask layerMask;
    SkinRef mySkin;
    bool showGui = false;

    static void describe(ClassBuilder<FPSCcameraScript>& c);

    void onFrameTick() override;
    void onGui() override;
};
