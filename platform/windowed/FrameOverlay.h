#pragma once
// The frame-time overlay the player switches with F3: frames per second and
// the mean frame split into game, physics, render and GUI time.
#include <string>

#include "platform/windowed/render/SceneRenderer.h"
#include "platform/windowed/FrameTimer.h"

class FrameOverlay {
public:
    // Draws onto the GUI layer (the GUI toolkit's frame must be open).
    static void draw(const FrameTimer& timer, const SceneRenderer::Stats& stats, const std::string& renderer);
    // The same numbers as text lines, for the benchmark's report.
    static std::string report(const FrameBreakdown& mean);
};
