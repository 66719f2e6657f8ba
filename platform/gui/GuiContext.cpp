/*
 * Keeps the state of a GUI pass and decides what each call does in it. A pass runs from beginPass
 * to endPass, and beginComponent restores the drawing defaults and closes open windows. Presses
 * are matched to releases by the order of button calls, and a window drag carries over from one
 * repaint to the next.
 */
#include "platform/gui/GuiContext.h"

#include <cmath>

#include "platform/gui/GuiRecord.h"
#include "platform/gui/GuiSkin.h"

namespace {
constexpr int kNoControl = 0;

float recordedAlpha(float alpha) { return std::isnan(alpha) ? 0.0f : clamp01(alpha); }
}  // namespace

GuiContext& GuiContext::instance() {
    static GuiContext context;
    return context;
}

void GuiContext::beginPass(GuiEvent event, Vec2 point, bool dragPress) {
    event_ = event;
    point_ = point;
    eventUsed_ = false;
    dragPress_ = dragPress && event == GuiEvent::Repaint;
    nextControl_ = kNoControl;
    beginComponent();
}

void GuiContext::endPass() {
    if (event_ == GuiEvent::MouseUp) pressedControl_ = kNoControl;
    beginComponent();  // nothing a pass set leaks into code that runs between passes
    event_ = GuiEvent::Layout;
}

void GuiContext::beginComponent() {
    color = Color::white();
    matrix = Mat4::identity();
    skin = &GuiSkin::builtIn();
    canvasOffset = {};
    overlay = false;
    windows_.clear();
}

void GuiContext::reset() {
    endPass();
    // endPass forgets the press only after a mouse-up pass, so it is cleared here for the others.
    pressedControl_ = kNoControl;
    drag_ = {};
}

void GuiContext::releaseDrag() { drag_ = {}; }

void GuiContext::record(const char* kind, Rect rect, std::string_view text, const GuiStyle* style,
                        const Texture* image) const {
    if (event_ != GuiEvent::Repaint) return;
    GuiDrawCall call;
    call.kind = kind;
    call.rect = rect;
    call.text = std::string(text);
    call.alpha = recordedAlpha(color.a);
    call.matrix = matrix;
    call.windowOffset = windowOffset();
    call.style = style ? style->name : std::string();
    // The painter runs before the record takes the call by move, and it alone gets the canvas
    // offset.
    if (painter_) painter_(GuiPaint{call, resolvedStyle(kind, style), color, image, canvasOffset, overlay});
    GuiRecord::instance().record(std::move(call));
}

// A null style means the current skin's style for that kind of call; windows draw as boxes.
const GuiStyle& GuiContext::resolvedStyle(std::string_view kind, const GuiStyle* given) const {
    if (given) return *given;
    const GuiSkin& current = skin ? *skin : GuiSkin::builtIn();
    if (kind == "button") return current.button;
    if (kind == "box" || kind == "window") return current.box;
    return current.label;
}

bool GuiContext::clickButton(Rect rect) {
    // Numbers start at 1 and run on across components, so 0 matches no button. The press and
    // release passes must call the same buttons in the same order.
    const int control = ++nextControl_;
    const bool inside = pointerIn(rect);
    if (event_ == GuiEvent::MouseDown && inside && !eventUsed_) {
        eventUsed_ = true;
        pressedControl_ = control;
    } else if (event_ == GuiEvent::MouseUp && pressedControl_ == control) {
        eventUsed_ = true;
        return inside;
    }
    return false;
}

Rect GuiContext::placeWindow(int id, Rect rect) {
    if (event_ != GuiEvent::Repaint || !drag_.active || drag_.window != id) return rect;
    const Vec2 pointer = localPoint();
    // The anchor follows the pointer, so each repaint adds only the newest step: anchor 130 and
    // pointer 140 move x from 100 to 110. The caller must pass the returned rect next time, or the
    // step is lost.
    const Vec2 moved = pointer - drag_.anchor;
    drag_.anchor = pointer;
    return Rect{rect.x + moved.x, rect.y + moved.y, rect.width, rect.height};
}

void GuiContext::enterWindow(int id, Rect rect) { windows_.push_back({id, rect}); }

void GuiContext::leaveWindow() {
    if (!windows_.empty()) windows_.pop_back();
}

Rect GuiContext::currentWindowRect() const { return windows_.empty() ? Rect{} : windows_.back().rect; }

void GuiContext::dragCurrentWindow(Rect area) {
    if (windows_.empty() || !dragPress_ || drag_.active || !pointerIn(area)) return;
    const OpenWindow& window = windows_.back();
    drag_.active = true;
    drag_.window = window.id;
    // placeWindow reads the pointer before the window is entered, so the window's corner is added
    // back: 30 inside a window at 100 gives 130.
    drag_.anchor = localPoint() + Vec2{window.rect.x, window.rect.y};
}

Vec2 GuiContext::windowOffset() const {
    Vec2 offset;
    for (const OpenWindow& w : windows_) offset += Vec2{w.rect.x, w.rect.y};
    return offset;
}

Vec2 GuiContext::localPoint() const {
    // The matrix is undone before the offsets: under identity, pointer x 500 with a window at 100
    // and a canvas offset of 40 gives 360.
    const Vec4 unturned = inverse(matrix) * Vec4{point_.x, point_.y, 0.0f, 1.0f};
    return Vec2{unturned.x, unturned.y} - windowOffset() - canvasOffset;
}

// Inside a window only its own area takes the pointer.
bool GuiContext::pointerIn(Rect rect) const {
    const Vec2 p = localPoint();
    if (!windows_.empty()) {
        const Rect& window = windows_.back().rect;
        if (!Rect{0.0f, 0.0f, window.width, window.height}.contains(p)) return false;
    }
    return rect.contains(p);
}
