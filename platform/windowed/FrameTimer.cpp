/*
 * Splits each frame's time into parts by taking clock marks. The world calls the subsystem hooks
 * during its frame, the windowed face then calls renderStarted, the two GUI marks and frameDone,
 * and frameDone turns the marks into a FrameBreakdown in a ring of recent frames. frameDone must
 * come last, since it reads every other mark.
 */
#include "platform/windowed/FrameTimer.h"

#include "platform/gui/GuiFrame.h"

FrameTimer::FrameTimer() {
    World::get().addSubsystem(this);
    // The GUI passes run inside the world's frame; timing them needs the driver itself.
    World::get().setGuiDriver([this](const std::function<void()>&) {
        const auto start = Clock::now();
        GuiFrame::instance().runPasses();
        guiPass_ = ms(start, Clock::now());
    });
}

FrameTimer::~FrameTimer() {
    // The driver set by the constructor captures this object, so it has to be replaced before the
    // object goes away.
    World::get().setGuiDriver([](const std::function<void()>&) { GuiFrame::instance().runPasses(); });
    World::get().removeSubsystem(this);
}

double FrameTimer::ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void FrameTimer::frameStart() {
    frameStart_ = Clock::now();
    // Cleared for each frame, so one without GUI work does not repeat the times of the frame
    // before.
    guiPass_ = guiDraw_ = 0;
    physicsRan_ = false;
}

void FrameTimer::sampleInput() { physicsStart_ = Clock::now(); }

void FrameTimer::physicsReports() {
    physicsRan_ = true;
    physicsEnd_ = Clock::now();
}

void FrameTimer::frameEnd() { worldEnd_ = Clock::now(); }

void FrameTimer::renderStarted() { renderStart_ = Clock::now(); }

void FrameTimer::guiDrawStarted() { guiDrawStart_ = Clock::now(); }

void FrameTimer::guiDrawEnded() { guiDraw_ = ms(guiDrawStart_, Clock::now()); }

void FrameTimer::frameDone() {
    const auto now = Clock::now();
    FrameBreakdown b;
    // Without physics in this frame its marks are left from an earlier one and must not be used.
    b.physics = physicsRan_ ? ms(physicsStart_, physicsEnd_) : 0.0;
    b.gui = guiPass_ + guiDraw_;
    // GUI and physics time lies inside the wider spans and is taken out. A world frame of 12 ms
    // with 4 of physics and 2 of GUI passes leaves 6 for game, and a render span of 8 ms with 1 of
    // GUI drawing leaves 7.
    b.game = ms(frameStart_, worldEnd_) - b.physics - guiPass_;
    b.render = ms(renderStart_, now) - guiDraw_;
    b.frame = ms(frameStart_, now);
    last_ = b;
    history_[next_] = b;
    // Wraps from 119 to 0, so once the ring is full the newest frame replaces the oldest.
    next_ = (next_ + 1) % kKeptFrames;
    if (kept_ < kKeptFrames) ++kept_;
}

FrameBreakdown FrameTimer::average() const {
    FrameBreakdown sum;
    // Until the ring is full only its first kept_ entries are filled. The order of the entries
    // does not matter for a mean.
    for (std::size_t i = 0; i < kept_; ++i) {
        sum.game += history_[i].game;
        sum.physics += history_[i].physics;
        sum.render += history_[i].render;
        sum.gui += history_[i].gui;
        sum.frame += history_[i].frame;
    }
    if (kept_ == 0) return sum;
    const double n = double(kept_);
    return {sum.game / n, sum.physics / n, sum.render / n, sum.gui / n, sum.frame / n};
}
