#pragma once
// The state behind the gui:: calls while a pass runs: the event and its
// point, the colour, matrix and skin, the open windows, the pressed button
// and the dragged window. Used by Gui.cpp and the frame's pass driver only.
//
// Buttons answer the queued clicks' mouse-down and mouse-up passes. Windows
// are dragged by the mouse itself, in repaint passes: a press of the drag
// button inside a drag area starts it, and it follows the pointer while held.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiRecord.h"

class GuiSkin;
class Texture;
struct GuiStyle;

// One call of a repaint pass as the windowed face paints it: the record plus
// what only drawing needs (the style it resolves to, the full colour, the
// image). Valid only during the painter's call.
struct GuiPaint {
    const GuiDrawCall& call;
    const GuiStyle& style;
    Color color;
    const Texture* image;
    Vec2 canvasOffset;  // the reference canvas's place on the screen, for calls laid out on it
    bool overlay;       // drawn by the front end's screens, after every component
};

class GuiContext {
public:
    static GuiContext& instance();

    // One pass over every component; `point` is the mouse in GUI pixels.
    // `dragPress`: the drag button went down this frame (repaint passes).
    void beginPass(GuiEvent event, Vec2 point, bool dragPress = false);
    void endPass();
    // Each component starts from white, the identity and the built-in skin.
    void beginComponent();
    // A restart: no pressed button, no drag.
    void reset();
    // A drag ends when the drag button is no longer held, or a click comes.
    void releaseDrag();

    GuiEvent event() const { return event_; }

    Color color = Color::white();
    Mat4 matrix = Mat4::identity();
    const GuiSkin* skin = nullptr;
    // Set by gui::useReferenceCanvas for the rest of the component; (0, 0) otherwise.
    Vec2 canvasOffset;
    // The front end's screens are drawing (GuiFrame's overlay), not a component.
    bool overlay = false;

    // Adds the call to the recorded pass (repaint passes only), and hands it to the painter.
    void record(const char* kind, Rect rect, std::string_view text, const GuiStyle* style,
                const Texture* image = nullptr) const;

    // The windowed face paints each repaint call; headless runs set none.
    using Painter = std::function<void(const GuiPaint&)>;
    void setPainter(Painter painter) { painter_ = std::move(painter); }

    // A button's part in a click: takes the press inside its rect, reports the release.
    bool clickButton(Rect rect);

    // Windows: where a drag has moved one to, then its content between enter
    // and leave, drawn relative to it.
    Rect placeWindow(int id, Rect rect);
    void enterWindow(int id, Rect rect);
    void leaveWindow();
    bool insideWindow() const { return !windows_.empty(); }
    Rect currentWindowRect() const;
    // A drag press in `area` (relative to the current window) starts dragging it.
    void dragCurrentWindow(Rect area);

private:
    struct OpenWindow {
        int id;
        Rect rect;  // in the coordinates of what encloses it
    };
    struct Drag {
        bool active = false;
        int window = 0;
        Vec2 anchor;  // the pointer, in the coordinates that enclose the window
    };

    Vec2 windowOffset() const;
    const GuiStyle& resolvedStyle(std::string_view kind, const GuiStyle* given) const;
    // The event point in the coordinates the next call's rect is given in.
    Vec2 localPoint() const;
    bool pointerIn(Rect rect) const;

    GuiEvent event_ = GuiEvent::Layout;
    Vec2 point_;
    bool eventUsed_ = false;
    bool dragPress_ = false;
    int nextControl_ = 0;
    int pressedControl_ = 0;  // 0: none
    std::vector<OpenWindow> windows_;
    Drag drag_;
    Painter painter_;
};
