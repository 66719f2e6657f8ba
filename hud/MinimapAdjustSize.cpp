/*
 * Keeps a square camera view in the top-left corner of the screen and lays two textures over it.
 * The frame tick turns the screen width into a unit length and places the camera's pixel
 * rectangle; the GUI pass renders the camera and draws over the same square. Both take the side
 * from adjustSize, which the tick sets, so the GUI pass relies on a tick having run.
 */
#include "hud/MinimapAdjustSize.h"

#include "platform/components/Camera.h"
#include "platform/core/App.h"
#include "platform/core/Describe.h"
#include "platform/gui/Gui.h"

namespace {
constexpr int kTenths = 10;
}  // namespace

void MinimapAdjustSize::describe(ClassBuilder<MinimapAdjustSize>& c) {
    c.field("minimapSize", &MinimapAdjustSize::minimapSize)
        .field("offsetX", &MinimapAdjustSize::offsetX)
        .field("offsetY", &MinimapAdjustSize::offsetY)
        .field("adjustSize", &MinimapAdjustSize::adjustSize)
        .field("borderTexture", &MinimapAdjustSize::borderTexture)
        .field("effectTexture", &MinimapAdjustSize::effectTexture)
        .field("minimapCamera", &MinimapAdjustSize::minimapCamera);
}
REGISTER_COMPONENT(MinimapAdjustSize);

// The camera's pixel rectangle has its origin at the bottom-left, so the top
// offset is measured down from the screen height.
void MinimapAdjustSize::onFrameTick() {
    if (!minimapCamera) return;
    // Whole-number division: a width of 1366 gives 136, and the default minimapSize of 2 then
    // makes a square of 272 pixels.
    adjustSize = float(App::screenWidth() / kTenths);
    const float s = side();
    const float screenHeight = float(App::screenHeight());
    minimapCamera->setPixelRect({offsetX, screenHeight - s - offsetY, s, s});
}

void MinimapAdjustSize::onGui() {
    if (!borderTexture) return;
    // The camera has to render before the textures are drawn, or its image would cover them.
    if (minimapCamera) minimapCamera->renderNow();
    const Rect cover{offsetX, offsetY, side(), side()};
    gui::texture(cover, effectTexture);
    gui::texture(cover, borderTexture);
}
