#pragma once
// Draws the GUI layer through Dear ImGui's draw lists with DejaVu fonts: the
// immediate-mode GUI's repaint calls (caught as the pass runs) and the engine
// widgets. Rotation about a pivot and every other GUI matrix are applied to
// the drawn vertices.
#include <memory>
#include <optional>
#include <string>

#include "platform/windowed/GuiPainting.h"

class GuiPainter {
public:
    GuiPainter();
    ~GuiPainter();
    GuiPainter(const GuiPainter&) = delete;
    GuiPainter& operator=(const GuiPainter&) = delete;

    // Catches the repaint pass's calls from now on (a new pass replaces the last).
    void install();
    void uninstall();
    // Widgets drawn under the pass's calls, this frame only.
    void addWidgets(PaintList widgets);

    // Puts into the glyphs' atlas the faces this frame's texts need (fonts a skin
    // names, sizes not drawn before) and the pictures first drawn last frame;
    // call after addWidgets and before the GUI toolkit's frame starts.
    void prepareFonts();
    // Draws everything caught into the GUI toolkit's background list.
    void paint();
    // What the last paint drew, in order: the widgets, the pass's calls, the signs on buttons.
    PaintList lastPaint() const;

    // The button that keyboard or gamepad navigation has reached (screen rect, GUI pixels): drawn highlighted.
    void setFocused(std::optional<Rect> button) { focused_ = button; }

    static constexpr int kDefaultFontSize = 16;

private:
    // The calls in the order they are drawn.
    std::vector<const PaintedCall*> paintOrder() const;
    struct Fonts;
    void catchCall(const struct GuiPaint& paint);
    static float textSize(const PaintedCall& call, float scale);
    void wantFaces();

    std::unique_ptr<Fonts> fonts_;
    PaintList pass_, building_, widgets_;
    std::uint64_t passFrame_ = 0;
    std::optional<Rect> focused_;
    bool textureMade_ = false;
};
