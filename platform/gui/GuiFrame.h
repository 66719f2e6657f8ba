#pragma once
// The frame's GUI passes. Installed as the world's GUI driver at start: when
// a click is queued, a mouse-down and a mouse-up pass at its point (not
// recorded), then always one recorded repaint pass. Every pass visits the
// enabled components of active objects that have had their first tick, in
// tick order, each starting from a fresh GUI state.
#include <functional>

#include "platform/core/EnginePart.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"

class GuiFrame final : public EngineSubsystem {
public:
    static GuiFrame& instance();
    // Made by the engine's assembly only.
    GuiFrame();
    ~GuiFrame() override;

    void runPasses();
    // Screens of the front end (settings, quit confirmation, pause menu) drawn
    // after every component in each pass. While `modal` says so, clicks reach
    // only them. Headless runs install none.
    struct Overlay {
        std::function<void()> draw;
        std::function<bool()> modal;
    };
    void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
    // A restart forgets the record, the queued click, the pressed button and any drag.
    void reset() override;

private:
    void runPass(GuiEvent event, Vec2 point, bool dragPress);
    Overlay overlay_;
};
