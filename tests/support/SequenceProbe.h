#pragma once
// Test component: a timed sequence, a delayed call and a delayed destroy.
#include "platform/core/Component.h"

class SequenceProbe : public Component {
public:
    static void describe(ClassBuilder<SequenceProbe>& c);

    float waitSeconds = 1.0f;
    bool realTime = false;
    float delay = 1.0f;
    bool started = false;
    bool finished = false;
    float finishedAt = -1.0f;
    float finishedAtReal = -1.0f;
    int steps = 0;
    int pings = 0;

    Sequence StartWait();
    Sequence CountFrames();  // one step per frame, three frames
    void Ping() { ++pings; }
    void PingLater();
    void DestroyLater();
};
