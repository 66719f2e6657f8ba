#pragma once
// Application-wide state that game code reads everywhere.
#include <functional>

class App {
public:
    static int screenWidth();
    static int screenHeight();
    static void setScreenSize(int width, int height);

    static bool cursorLocked();
    static void setCursorLocked(bool locked);

    static void quit();
    static bool quitRequested();

    // Global listener volume, 0..1.
    static float listenerVolume();
    static void setListenerVolume(float volume);

    // A restart returns these to their starting values.
    static void reset();
};
