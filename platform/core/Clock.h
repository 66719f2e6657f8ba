#pragma once
// The engine's clocks. Game time is scaled; real time is not. The frame delta
// is what game code integrates with; it is 0 while the time scale is 0.
#include <cstdint>

class Clock {
public:
    static double time();           // scaled game time, seconds
    static double realTime();       // unscaled, seconds
    static float deltaTime();       // this frame's scaled delta
    static float unscaledDeltaTime();
    static float physicsStep();     // fixed step length, game seconds
    static float timeScale();
    static void setTimeScale(float scale);
    static std::uint64_t frameCount();
};
