/*
 * Shows the mean frame times of a FrameTimer, either as text and bars in an ImGui window or as
 * plain lines for a report. Both work from one FrameBreakdown in milliseconds and keep nothing
 * between calls.
 */
#include "platform/windowed/FrameOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr float kMargin = 8.0f;
constexpr float kBarWidth = 200.0f;
constexpr float kBarHeight = 10.0f;
constexpr double kFrameBudgetMs = 1000.0 / 30.0;  // a full bar: a frame too slow for 30 frames per second

struct Part {
    const char* name;
    double ms;
    ImU32 colour;
};

// Pads the name to eight characters and the number to seven, so that the lines of a report align.
// snprintf cuts a longer text to the buffer.
std::string line(const char* name, double ms) {
    char text[64];
    std::snprintf(text, sizeof text, "%-8s %7.2f ms", name, ms);
    return text;
}
}  // namespace

std::string FrameOverlay::report(const FrameBreakdown& mean) {
    return line("frame", mean.frame) + "\n" + line("game", mean.game) + "\n" + line("physics", mean.physics) + "\n" +
           line("render", mean.render) + "\n" + line("gui", mean.gui) + "\n";
}

void FrameOverlay::draw(const FrameTimer& timer, const SceneRenderer::Stats& stats, const std::string& renderer) {
    const FrameBreakdown mean = timer.average();
    ImGui::SetNextWindowPos(ImVec2(kMargin, kMargin));
    ImGui::SetNextWindowBgAlpha(0.7f);
    // These flags keep the window from taking clicks, focus or keyboard navigation away from the
    // game, and its place out of ImGui's settings file.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (!ImGui::Begin("Frame time", nullptr, flags)) {
        // ImGui wants an End for each Begin, even one that returned false.
        ImGui::End();
        return;
    }
    // With no frame kept yet the mean is zero, and the rate shows 0 instead of dividing by it.
    ImGui::Text("%.0f fps   %.2f ms per frame", mean.frame > 0 ? 1000.0 / mean.frame : 0.0, mean.frame);
    const Part parts[] = {{"game", mean.game, IM_COL32(90, 200, 90, 255)},
                          {"physics", mean.physics, IM_COL32(90, 160, 230, 255)},
                          {"render", mean.render, IM_COL32(230, 170, 60, 255)},
                          {"gui", mean.gui, IM_COL32(210, 90, 200, 255)}};
    for (const Part& p : parts) {
        ImGui::Text("%-8s %6.2f ms", p.name, p.ms);
        ImGui::SameLine(150.0f);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // 10 ms of the 33.3 ms budget fill 0.3 of the bar, 60 of its 200 pixels. Longer times stop
        // at the full width.
        const float filled = float(std::min(p.ms / kFrameBudgetMs, 1.0)) * kBarWidth;
        ImDrawList* list = ImGui::GetWindowDrawList();
        list->AddRectFilled(ImVec2(at.x, at.y + 3), ImVec2(at.x + kBarWidth, at.y + 3 + kBarHeight), IM_COL32(50, 50, 50, 200));
        list->AddRectFilled(ImVec2(at.x, at.y + 3), ImVec2(at.x + filled, at.y + 3 + kBarHeight), p.colour);
        // Shapes put on the draw list take no room in the layout, so this reserves it and keeps
        // the next row from overlapping the bar.
        ImGui::Dummy(ImVec2(kBarWidth, kBarHeight + 4));
    }
    ImGui::Text("%d cameras, %d draw calls, %d triangles", stats.cameras, stats.drawCalls, stats.triangles);
    ImGui::TextUnformatted(renderer.c_str());
    ImGui::End();
}
