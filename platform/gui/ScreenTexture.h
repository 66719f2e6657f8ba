#pragma once
// A texture drawn at a fixed place on the screen, outside the immediate-mode GUI.
//
// Scene fields:
//   texture     the image
//   pixelInset  where it is drawn: (x, y, width, height) in pixels
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class ScreenTexture : public Component {
public:
    TextureRef texture;
    Rect pixelInset;

    static void describe(ClassBuilder<ScreenTexture>& c);
};
