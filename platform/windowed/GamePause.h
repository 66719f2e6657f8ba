#pragma once
// The game's own pause, asked for when the window loses focus: the first
// active component with a "PauseGame" operation is called, unless a class's
// "gamePaused" class-wide field says the game is paused already. Scenes
// without one (the menus) are left alone.
class GamePause {
public:
    // True when a pause was asked for.
    static bool pauseIfPlaying();
    // A level is being played: its mission controller is in the scene, not
    // paused, not won and not lost. The pointer is locked only then.
    static bool playing();
    static bool paused();
    // Calls the first active component's operation of that name without arguments; false when none has it.
    static bool call(const char* operation);

    static constexpr const char* kPauseOperation = "PauseGame";
    static constexpr const char* kPausedField = "gamePaused";
    static constexpr const char* kWonField = "levelComplete";
    static constexpr const char* kHealthField = "playerHealth";
};
