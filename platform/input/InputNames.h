#pragma once
// The one list of the input service's names: the game's actions
// (flow/InputActions.h), the windowed face's default bindings, the settings
// file's checks and the on-screen touch controls all take them from here.
#include <array>
#include <string_view>

namespace InputNames {

// Axes: -1 to 1 for movement, a per-frame delta for the mouse.
inline constexpr std::string_view Horizontal = "Horizontal";
inline constexpr std::string_view Vertical = "Vertical";
inline constexpr std::string_view MouseX = "Mouse X";
inline constexpr std::string_view MouseY = "Mouse Y";
inline constexpr std::string_view MouseScrollWheel = "Mouse ScrollWheel";
inline constexpr std::string_view HeliVertical1 = "HeliVertical1";
inline constexpr std::string_view HeliVertical2 = "HeliVertical2";
inline constexpr std::string_view HeliHorizontal1 = "HeliHorizontal1";
inline constexpr std::string_view HeliHorizontal2 = "HeliHorizontal2";
inline constexpr std::array<std::string_view, 9> kAxes = {Horizontal,    Vertical,      MouseX,
                                                         MouseY,        MouseScrollWheel, HeliVertical1,
                                                         HeliVertical2, HeliHorizontal1, HeliHorizontal2};

// Buttons, read held, pressed or released.
inline constexpr std::string_view Jump = "Jump";
inline constexpr std::string_view Crouch = "Crouch";
inline constexpr std::string_view GoProne = "GoProne";
inline constexpr std::string_view Run = "Run";
inline constexpr std::string_view Use = "Use";
inline constexpr std::string_view Fire = "Fire";
inline constexpr std::string_view Fire1 = "Fire1";
inline constexpr std::string_view Fire2 = "Fire2";
inline constexpr std::string_view Reload = "Reload";
inline constexpr std::string_view SwitchFireMode = "switchFireMode";
inline constexpr std::string_view Drop = "Drop";
inline constexpr std::array<std::string_view, 11> kButtons = {Jump,  Crouch, GoProne, Run,    Use,           Fire,
                                                             Fire1, Fire2,  Reload,  SwitchFireMode, Drop};

// Keys read by their own name, lowercase, that other devices may press too.
inline constexpr std::string_view KeyOne = "1";
inline constexpr std::string_view KeyTwo = "2";
inline constexpr std::string_view KeyK = "k";
inline constexpr std::string_view KeyE = "e";
inline constexpr std::string_view KeyF = "f";
inline constexpr std::string_view KeyW = "w";
inline constexpr std::string_view KeyA = "a";
inline constexpr std::string_view KeyS = "s";
inline constexpr std::string_view KeyD = "d";
inline constexpr std::string_view KeyX = "x";
inline constexpr std::string_view KeyZ = "z";
inline constexpr std::string_view KeyLeftShift = "left shift";
inline constexpr std::string_view KeySpace = "space";
inline constexpr std::string_view KeyEscape = "escape";
inline constexpr std::array<std::string_view, 14> kKeys = {KeyOne, KeyTwo, KeyK, KeyE, KeyF, KeyW, KeyA,
                                                          KeyS,   KeyD,   KeyX, KeyZ, KeyLeftShift, KeySpace, KeyEscape};

template <std::size_t N>
constexpr bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

}  // namespace InputNames
