#pragma once
// The frame's GUI passes. Installed as the world's GUI driver at start: when
// a click is queued, a mouse-down and a mouse-up pass at its point (not
// recorded), then always one recorded repaint pass. Every pass visits the
// enabled components of active objects that have had their first tick, in
// tick order, each starting from a fresh GUI state.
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
    // A restart forgets the record, the queued click, the pressed button and any drag.
    void reset() override;

private:
    static void runPass(GuiEvent event, Vec2 point, bool dragPress);
};
