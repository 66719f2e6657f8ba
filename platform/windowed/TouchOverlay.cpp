/*
 * Draws the current controls on ImGui's foreground list, which lies above its windows, and changes
 * nothing in them. The stick gets a knob in place of a label, and the other kinds get their label
 * centred.
 */
#include "platform/windowed/TouchOverlay.h"

#include <imgui.h>

#include <cfloat>

#include "platform/windowed/TouchControls.h"

namespace {
const ImU32 kIdle = IM_COL32(255, 255, 255, 60);
const ImU32 kHeld = IM_COL32(255, 255, 255, 140);
const ImU32 kRim = IM_COL32(255, 255, 255, 150);
const ImU32 kLabel = IM_COL32(255, 255, 255, 220);
constexpr float kKnobShare = 0.45f;
constexpr int kCircleSegments = 32;
constexpr float kLabelSize = 26.0f;  // GUI pixels
}  // namespace

void TouchOverlay::draw(const TouchControls& controls) {
    ImDrawList* list = ImGui::GetForegroundDrawList();
    for (const TouchControls::Control& c : controls.controls()) {
        const ImVec2 centre(c.centre.x, c.centre.y);
        list->AddCircleFilled(centre, c.radius, c.held ? kHeld : kIdle, kCircleSegments);
        list->AddCircle(centre, c.radius, kRim, kCircleSegments, 2.0f);
        if (c.kind == TouchControls::Kind::Stick) {
            // stickOffset is in radii and at most 1 long, so the knob's centre stays within the
            // rim: 0.5 with a radius of 100 is 50 pixels.
            const Vec2 knob = c.centre + controls.stickOffset() * c.radius;
            list->AddCircleFilled(ImVec2(knob.x, knob.y), c.radius * kKnobShare, kHeld, kCircleSegments);
            continue;
        }
        ImFont* font = ImGui::GetFont();
        const ImVec2 size = font->CalcTextSizeA(kLabelSize, FLT_MAX, 0.0f, c.label.c_str());
        list->AddText(font, kLabelSize, ImVec2(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f), kLabel, c.label.c_str());
    }
}
