/*
 * Exposes the image and its pixel rectangle to scenes and registers the component class.
 */
#include "platform/gui/ScreenTexture.h"

#include "platform/core/Describe.h"

void ScreenTexture::describe(ClassBuilder<ScreenTexture>& c) {
    c.field("texture", &ScreenTexture::texture).field("pixelInset", &ScreenTexture::pixelInset);
}
REGISTER_COMPONENT(ScreenTexture);
