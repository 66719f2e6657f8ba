#pragma once
// A fixed crosshair at the centre of the screen, drawn at half its image
// size and hidden while the aim button is held.
//
// Scene fields:
//   crosshair  the image; nothing is drawn without one
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class CrosshairSimple : public Component {
public:
    TextureRef crosshair;

    static void describe(ClassBuilder<CrosshairSimple>& c);

    void onGui() override;
};
