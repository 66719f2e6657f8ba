#pragma once
// Sizes the top-down minimap camera to a square in the top-left corner of the
// screen that scales with the screen width, and draws an effect and a border
// over it.
//
// Scene fields:
//   minimapSize    side of the square in tenths of the screen width
//   offsetX        pixels from the left edge
//   offsetY        pixels from the top edge
//   adjustSize     a tenth of the screen width in whole pixels, worked out each frame
//   borderTexture, effectTexture   drawn over the minimap, effect first
//   minimapCamera  the camera that draws the minimap
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Camera;

class MinimapAdjustSize : public Component {
public:
    float minimapSize = 2.0f;
    float offsetX = 10.0f;
    float offsetY = 10.0f;
    float adjustSize = 0.0f;
    TextureRef borderTexture;
    TextureRef effectTexture;
    Ref<Camera> minimapCamera;

    static void describe(ClassBuilder<MinimapAdjustSize>& c);

    void onFrameTick() override;
    void onGui() override;

private:
    float side() const { return minimapSize * adjustSize; }
};
