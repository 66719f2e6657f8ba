#pragma once
// What the immediate-mode GUI drew in the last recorded pass, and the clicks
// queued for the next frame. Scenario checks and tests read this.
#include <string>
#include <vector>

#include "platform/core/Math.h"

struct GuiDrawCall {
    std::string kind;  // "label", "box", "button", "texture", "window"
    Rect rect;         // as the call gave it (inside a window: relative to it), before the GUI matrix
    std::string text;  // "" when the call has none; a window records its title
    float alpha = 1.0f;  // the GUI colour's alpha at the call, clamped to 0..1
    Mat4 matrix = Mat4::identity();  // the GUI matrix at the call
    Vec2 windowOffset;  // top-left of the enclosing window, (0, 0) outside windows
    std::string style;  // style name, "" for the default
};

class GuiRecord {
public:
    static GuiRecord& instance();
    const std::vector<GuiDrawCall>& lastPass() const { return last_; }
    // A click at a point (GUI pixels, origin top-left) delivered before the next repaint pass.
    void queueClick(Vec2 point);
    bool takeQueuedClick(Vec2& point);
    // Centre of a drawn rect after its window offset and the GUI matrix.
    static Vec2 screenCentre(const GuiDrawCall& call);

    // Used by the GUI itself. Calls recorded between begin and end become the
    // last pass at the end; calls outside a recorded pass are dropped.
    void beginRecordedPass();
    void endRecordedPass();
    void record(GuiDrawCall call);
    void clear();

private:
    std::vector<GuiDrawCall> building_, last_;
    bool recording_ = false;
    bool clickQueued_ = false;
    Vec2 click_;
};
