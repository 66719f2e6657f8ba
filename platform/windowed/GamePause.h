#pragma once
// The game's own pause, asked for when the window loses focus: the first
// active component with a "PauseGame" operation is called, unless a class's
// "gamePaused" class-wide field says the game is paused already. Scenes
// without one (the menus) are left alone.
class GamePause {
public:
    // True when a pause was asked for.
    static bool pauseIfPlaying();

    static constexpr const char* kPauseOperation = "PauseGame";
    static constexpr const char* kPausedField = "gamePaused";
};
