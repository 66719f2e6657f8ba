/*
 * Keeps one process-wide AppState behind App's static functions.
 */
#include "platform/core/App.h"

#include "platform/core/Math.h"
#include "platform/base/Log.h"

namespace {
struct AppState {
    int width = 1920;
    int height = 1080;
    bool cursorLocked = true;
    bool quitRequested = false;
    float listenerVolume = 1.0f;
};
// Created on first use, so it is ready even when another file's static initialiser calls App.
AppState& state() {
    static AppState s;
    return s;
}
}  // namespace

int App::screenWidth() { return state().width; }
int App::screenHeight() { return state().height; }
void App::setScreenSize(int width, int height) {
    // At least 1, so that Camera can divide by the screen size.
    state().width = width > 0 ? width : 1;
    state().height = height > 0 ? height : 1;
}
bool App::cursorLocked() { return state().cursorLocked; }
void App::setCursorLocked(bool locked) { state().cursorLocked = locked; }
void App::quit() {
    // Repeated calls log only once, until reset clears the flag.
    if (!state().quitRequested) Log::instance().write("quit requested");
    state().quitRequested = true;
}
bool App::quitRequested() { return state().quitRequested; }
float App::listenerVolume() { return state().listenerVolume; }
void App::setListenerVolume(float volume) { state().listenerVolume = clamp01(volume); }
void App::reset() {
    // The screen size is carried over; the cursor, quit and volume settings go back to their
    // defaults.
    AppState fresh;
    fresh.width = state().width;
    fresh.height = state().height;
    state() = fresh;
}
