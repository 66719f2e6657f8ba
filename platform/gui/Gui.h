#pragma once
// The immediate-mode GUI that components draw with in onGui(). Rects are
// (x, y, width, height) in GUI pixels from the top-left corner of the screen,
// or of the window inside a window's content.
//
// Each frame runs, for every component with a GUI, a mouse-down and a
// mouse-up pass when a click is queued, then one repaint pass; only the
// repaint pass is recorded (see GuiRecord.h). The colour, matrix and skin
// start fresh (white, identity, the built-in skin) for each component.
#include <functional>
#include <string_view>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"
#include "platform/gui/GuiStyle.h"

class GuiSkin;

enum class GuiEvent { Layout, MouseDown, MouseUp, Repaint };

namespace gui {

// A null style draws with the current skin's style for that kind of call.
void label(Rect rect, std::string_view text, const GuiStyle* style = nullptr);
void box(Rect rect, std::string_view text = "", const GuiStyle* style = nullptr);
// True in the mouse-up pass of a click that went down and up inside the rect.
bool button(Rect rect, std::string_view text = "", const GuiStyle* style = nullptr);
// Stretched over the rect; a null texture draws nothing but is still recorded.
void texture(Rect rect, const Texture* image);
void texture(Rect rect, const TextureRef& image);

// A window: `content` draws inside it, with rects relative to its top-left.
// Returns the rect moved by a drag, for the caller to keep.
Rect window(int id, Rect rect, const std::function<void(int id)>& content, std::string_view title = "");
// Inside a window's content: a mouse press in `area` (window-relative) starts
// a drag, and the window follows the mouse while the button is held.
void dragWindow();
void dragWindow(Rect area);

// The colour's alpha is recorded with each call, clamped to 0..1.
void setColor(Color color);
Color color();
// Applied to everything drawn after, about the screen's top-left corner.
void setMatrix(const Mat4& matrix);
const Mat4& matrix();
// Turns the matrix by `degrees` (clockwise on screen) about a screen point.
void rotateAroundPivot(float degrees, Vec2 pivot);

// Null returns to the built-in skin; skin() is never null.
void setSkin(const GuiSkin* skin);
const GuiSkin* skin();

// What the component draws from here on is laid out on the 1920 x 1080
// reference canvas (see GuiCanvas.h): the windowed face centres it in the
// window. Nothing changes in the record or in headless runs.
void useReferenceCanvas();

// Layout outside any pass.
GuiEvent currentEvent();
bool isRepaint();

}  // namespace gui
