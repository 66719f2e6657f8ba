#pragma once
// Where a frame's time goes: game (ticks, sequences, scene switches),
// physics (the physics ticks: components' physics ticks, the step and the
// reports), GUI (the GUI passes and drawing the GUI layer) and render (the 3D
// view, and presenting the frame). Hooked into the frame loop after every
// other subsystem, so that its physics marks fall after the physics world's.
#include <array>
#include <chrono>
#include <cstddef>

#include "platform/core/World.h"

struct FrameBreakdown {
    double game = 0, physics = 0, render = 0, gui = 0, frame = 0;  // milliseconds
};

class FrameTimer final : public EngineSubsystem {
public:
    FrameTimer();
    ~FrameTimer() override;

    // The windowed face brackets its own work with these.
    void renderStarted();
    void guiDrawStarted();
    void guiDrawEnded();
    void frameDone();

    const FrameBreakdown& last() const { return last_; }
    // The mean of the last frames kept (up to kKeptFrames).
    FrameBreakdown average() const;
    int framesKept() const { return int(kept_); }

    static constexpr std::size_t kKeptFrames = 120;

private:
    using Clock = std::chrono::steady_clock;
    void frameStart() override;
    void sampleInput() override;
    void physicsReports() override;
    void frameEnd() override;

    static double ms(Clock::time_point from, Clock::time_point to);

    Clock::time_point frameStart_, physicsStart_, physicsEnd_, worldEnd_, renderStart_, guiDrawStart_;
    double guiPass_ = 0, guiDraw_ = 0;
    bool physicsRan_ = false;
    FrameBreakdown last_;
    std::array<FrameBreakdown, kKeptFrames> history_{};
    std::size_t next_ = 0, kept_ = 0;
};
