/*
 * Builds a JSON array with one object per drawn call, in drawing order, moving each call's corner
 * through its offset, its matrix and the canvas.
 */
#include "platform/windowed/GuiRecordFile.h"

nlohmann::json paintJson(const PaintList& paint, const GuiCanvas& canvas) {
    // Indexed by PaintKind's number, so the names must keep the enum's order: Label is 0, Bar is
    // 5.
    static const char* const kKinds[] = {"label", "box", "button", "texture", "window", "bar"};
    nlohmann::json calls = nlohmann::json::array();
    for (const PaintedCall& c : paint) {
        // In window pixels, as the screenshot shows it.
        const Vec4 at = c.matrix * Vec4{c.rect.x + c.offset.x, c.rect.y + c.offset.y, 0.0f, 1.0f};
        const Rect shown = canvas.toWindow(Rect{at.x, at.y, c.rect.width, c.rect.height});
        calls.push_back({{"kind", kKinds[int(c.kind)]},
                         {"text", c.text},
                         {"rect", {shown.x, shown.y, shown.width, shown.height}},
                         {"fontSize", c.style.fontSize},
                         {"alignment", int(c.style.alignment)}});
    }
    return calls;
}
