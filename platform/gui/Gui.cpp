/*
 * Passes components' drawing calls to the one shared GuiContext, which holds the pass, colour,
 * matrix, skin and open windows. Labels, boxes and textures are only recorded, while buttons and
 * windows also depend on the pointer. State set here affects the calls that follow it.
 */
#include "platform/gui/Gui.h"

#include "platform/gui/GuiCanvas.h"
#include "platform/gui/GuiContext.h"
#include "platform/gui/GuiSkin.h"

namespace {
GuiContext& context() { return GuiContext::instance(); }
}  // namespace

namespace gui {

void label(Rect rect, std::string_view text, const GuiStyle* style) { context().record("label", rect, text, style); }

void box(Rect rect, std::string_view text, const GuiStyle* style) { context().record("box", rect, text, style); }

bool button(Rect rect, std::string_view text, const GuiStyle* style) {
    // Both calls run in each pass: record ignores all but repaint, while clickButton must count
    // the button every time so its number matches between press and release.
    context().record("button", rect, text, style);
    return context().clickButton(rect);
}

void texture(Rect rect, const Texture* image) { context().record("texture", rect, "", nullptr, image); }

void texture(Rect rect, const TextureRef& image) { texture(rect, image.get()); }

Rect window(int id, Rect rect, const std::function<void(int id)>& content, std::string_view title) {
    GuiContext& gui = context();
    const Rect placed = gui.placeWindow(id, rect);
    // Recorded before the window is entered, so its own position is not counted in its offset.
    gui.record("window", placed, title, nullptr);
    gui.enterWindow(id, placed);
    if (content) content(id);
    gui.leaveWindow();
    return placed;
}

void dragWindow() {
    const Rect window = context().currentWindowRect();
    dragWindow(Rect{0.0f, 0.0f, window.width, window.height});
}

void dragWindow(Rect area) { context().dragCurrentWindow(area); }

void setColor(Color c) { context().color = c; }
Color color() { return context().color; }

void setMatrix(const Mat4& m) { context().matrix = m; }
const Mat4& matrix() { return context().matrix; }

void rotateAroundPivot(float degrees, Vec2 pivot) {
    const Vec3 at{pivot.x, pivot.y, 0.0f};
    // Read right to left: pivot to the origin, turn, move back. Multiplying from the left turns
    // what the matrix has already placed, so the pivot is a screen point.
    const Mat4 turn = translation(at) * rotation(angleAxis(degrees, Vec3::forward())) * translation(-at);
    context().matrix = turn * context().matrix;
}

void setSkin(const GuiSkin* skin) { context().skin = skin ? skin : &GuiSkin::builtIn(); }
const GuiSkin* skin() { return context().skin ? context().skin : &GuiSkin::builtIn(); }

void useReferenceCanvas() { context().canvasOffset = GuiCanvas::current().referenceOffset; }

GuiEvent currentEvent() { return context().event(); }
bool isRepaint() { return currentEvent() == GuiEvent::Repaint; }

}  // namespace gui
