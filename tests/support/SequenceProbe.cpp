/*
 * Runs two coroutines and two delayed engine calls, leaving their results in registered fields. A
 * wait goes by game time or real time, as realTime selects, and finishedAt stays at -1 until it is
 * over.
 */
#include "tests/support/SequenceProbe.h"

#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

void SequenceProbe::describe(ClassBuilder<SequenceProbe>& c) {
    c.field("waitSeconds", &SequenceProbe::waitSeconds)
        .field("realTime", &SequenceProbe::realTime)
        .field("delay", &SequenceProbe::delay)
        .field("started", &SequenceProbe::started)
        .field("finished", &SequenceProbe::finished)
        .field("finishedAt", &SequenceProbe::finishedAt)
        .field("finishedAtReal", &SequenceProbe::finishedAtReal)
        .field("steps", &SequenceProbe::steps)
        .field("pings", &SequenceProbe::pings)
        .op<&SequenceProbe::StartWait>("StartWait")
        .op<&SequenceProbe::CountFrames>("CountFrames")
        .op<&SequenceProbe::Ping>("Ping")
        .op<&SequenceProbe::PingLater>("PingLater")
        .op<&SequenceProbe::DestroyLater>("DestroyLater");
}
REGISTER_COMPONENT(SequenceProbe);

// Both clocks are stored whichever wait was chosen, so a reader can compare them.
Sequence SequenceProbe::StartWait() {
    started = true;
    if (realTime)
        co_await waitRealtime(waitSeconds);
    else
        co_await wait(waitSeconds);
    finished = true;
    finishedAt = float(Clock::time());
    finishedAtReal = float(Clock::realTime());
}

// Counting comes before the wait, so the first step falls in the frame where the body starts.
Sequence SequenceProbe::CountFrames() {
    for (int i = 0; i < 3; ++i) {
        ++steps;
        co_await nextFrame();
    }
}

// Ping is given by its name, the one registered in describe.
void SequenceProbe::PingLater() { invoke("Ping", delay); }

void SequenceProbe::DestroyLater() { World::get().destroy(&object(), delay); }
