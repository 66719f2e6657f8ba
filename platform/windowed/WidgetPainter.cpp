/*
 * Gathers the world's widgets into a list of paint calls, one pass per kind, without drawing
 * anything itself. Passes for widgets placed by their object find the anchor with screenPoint,
 * build a rect round or from it and append one call; the components come from per-type caches that
 * outlive the frame. World texts come last, and only when there is a main camera.
 */
#include "platform/windowed/WidgetPainter.h"

#include <algorithm>

#include "platform/components/Camera.h"
#include "platform/core/World.h"
#include "platform/windowed/ComponentsOfKind.h"
#include "platform/gui/BarWidget.h"
#include "platform/gui/GuiCanvas.h"
#include "platform/windowed/FrontScreens.h"
#include "platform/gui/ScreenText.h"
#include "platform/gui/ScreenTexture.h"
#include "platform/gui/Slider.h"
#include "platform/gui/TextLabel.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/WorldText.h"
#include "platform/windowed/render/TextureCache.h"

namespace {

// A widget on a child of a menu button belongs to the button (a "Locked" sign):
// it sits in the lower part of the button's rect.
const UIButton* owningButton(const SceneObject& o) {
    // Only the direct parent counts, and only while its button is active; otherwise the widget
    // falls back to its own position.
    const SceneObject* parent = o.parent();
    const UIButton* button = parent ? parent->get<UIButton>() : nullptr;
    return button && button->activeAndEnabled() ? button : nullptr;
}

Vec2 screenPoint(const SceneObject& o, Vec2 screen) {
    if (const UIButton* button = owningButton(o))
        return Vec2{button->rect.center().x, button->rect.y + button->rect.height * 0.8f} + GuiCanvas::current().referenceOffset;
    // The position is a fraction with y up and the GUI has y down: (0.5, 0.9) on 1280x720 becomes
    // (640, 72).
    const Vec3 p = o.position();
    return {p.x * screen.x, (1.0f - p.y) * screen.y};
}

constexpr float kLineHeight = 1.4f;  // a line of text of size S takes S times this

Rect centredOn(Vec2 point, Vec2 size) { return {point.x - size.x * 0.5f, point.y - size.y * 0.5f, size.x, size.y}; }

PaintedCall text(PaintKind kind, Rect rect, const std::string& words, float size, TextAlignment alignment) {
    PaintedCall call;
    call.kind = kind;
    call.rect = rect;
    call.text = words;
    call.style.fontSize = int(size);
    call.style.alignment = alignment;
    return call;
}

PaintedCall bar(Rect rect, float fill, std::string caption) {
    PaintedCall call = text(PaintKind::Bar, rect, caption, WidgetPainter::kTextFontSize, TextAlignment::middleCenter);
    call.fill = fill;
    return call;
}

// Each kind's widgets, kept between frames while the world's components stay as they were.
template <class T>
const std::vector<T*>& found() {
    // One static per T, so each kind keeps its own cache.
    static ComponentsOfKind<T> widgets;
    return widgets.get();
}

}  // namespace

PaintList WidgetPainter::collect(Vec2 screen) {
    PaintList list;
    for (TextLabel* label : found<TextLabel>()) {
        const float size = label->fontSize > 0 ? float(label->fontSize) : kLabelFontSize;
        // Font size 40 needs 56 in height, while size 20 needs 28 and gets the usual 36.
        const Vec2 area{kLabelSize.x, std::max(kLabelSize.y, size * kLineHeight)};
        list.push_back(text(PaintKind::Label, centredOn(screenPoint(label->object(), screen), area), label->text, size,
                            TextAlignment::middleCenter));
    }
    for (ScreenText* words : found<ScreenText>()) {
        const Vec2 at = screenPoint(words->object(), screen);
        if (owningButton(words->object())) {
            list.push_back(text(PaintKind::Label, centredOn(at, kLabelSize), words->text, kTextFontSize,
                                TextAlignment::middleCenter));
            list.back().onButton = true;
        } else
            list.push_back(text(PaintKind::Label, {at.x, at.y, kLabelSize.x, kLabelSize.y}, words->text, kTextFontSize,
                                TextAlignment::upperLeft));
    }
    for (ScreenTexture* image : found<ScreenTexture>()) {
        const Vec2 at = screenPoint(image->object(), screen);
        const Rect inset = image->pixelInset;
        PaintedCall call;
        call.kind = PaintKind::Texture;
        // The inset is measured upwards and the rect downwards, so the top edge is the height
        // above the inset's lower edge: at (640, 360) an inset of (-32, -32, 64, 64) gives y 360 +
        // 32 - 64 = 328, centred on the point.
        call.rect = {at.x + inset.x, at.y - inset.y - inset.height, inset.width, inset.height};
        call.image = TextureCache::instance().glTexture(image->texture.get());
        list.push_back(call);
    }
    for (BarWidget* b : found<BarWidget>()) {
        // A maximum of 0 or less shows an empty bar instead of dividing by it; 30 of 120 fills
        // 0.25.
        const float fill = b->maxValue > 0 ? float(b->value) / float(b->maxValue) : 0.0f;
        list.push_back(bar(centredOn(screenPoint(b->object(), screen), kBarSize), fill,
                           std::to_string(b->value) + " / " + std::to_string(b->maxValue)));
    }
    for (Slider* s : found<Slider>()) {
        // The front screens draw these themselves, so a bar here would show them twice.
        if (FrontScreens::drawsSlider(s->object().name())) continue;
        const float span = s->maxValue - s->minValue;
        // The share of the way between the limits: 3 between 1 and 5 is 0.5.
        list.push_back(bar(centredOn(screenPoint(s->object(), screen), kBarSize),
                           span > 0.0f ? (s->value() - s->minValue) / span : 0.0f, ""));
    }
    if (const Camera* camera = Camera::main())
        for (WorldText* words : found<WorldText>()) {
            const Vec3 seen = camera->worldToScreen(words->object().position());
            // Not in front of the camera, so its projected point means nothing on the screen.
            if (seen.z <= 0.0f) continue;
            list.push_back(text(PaintKind::Label, centredOn({seen.x, screen.y - seen.y}, kLabelSize), words->text,
                                kTextFontSize, TextAlignment::middleCenter));
        }
    return list;
}
