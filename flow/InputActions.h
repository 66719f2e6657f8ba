#pragma once
// The input actions the game reads from the input service, by name. The
// touch-aware face answers from the on-screen controls as well as keyboard and
// mouse; the plain face from keyboard, mouse and axes only. Their default
// desktop bindings and the on-screen controls that press them belong to the
// windowed face (platform/windowed/Bindings.cpp, TouchControls.cpp).
#include <string_view>

// Axes: -1 to 1 for movement, a per-frame delta for the mouse.
namespace Axis {
inline constexpr std::string_view Horizontal = "Horizontal";
inline constexpr std::string_view Vertical = "Vertical";
inline constexpr std::string_view MouseX = "Mouse X";
inline constexpr std::string_view MouseY = "Mouse Y";
inline constexpr std::string_view MouseScrollWheel = "Mouse ScrollWheel";
inline constexpr std::string_view HeliVertical1 = "HeliVertical1";
inline constexpr std::string_view HeliVertical2 = "HeliVertical2";
inline constexpr std::string_view HeliHorizontal1 = "HeliHorizontal1";
inline constexpr std::string_view HeliHorizontal2 = "HeliHorizontal2";
}  // namespace Axis

// Buttons, read held, pressed or released.
namespace Button {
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
}  // namespace Button

// Keys read by their own name, lowercase.
namespace Key {
inline constexpr std::string_view One = "1";
inline constexpr std::string_view Two = "2";
inline constexpr std::string_view K = "k";
inline constexpr std::string_view E = "e";
inline constexpr std::string_view F = "f";
inline constexpr std::string_view W = "w";
inline constexpr std::string_view A = "a";
inline constexpr std::string_view S = "s";
inline constexpr std::string_view D = "d";
inline constexpr std::string_view X = "x";
inline constexpr std::string_view Z = "z";
inline constexpr std::string_view LeftShift = "left shift";
inline constexpr std::string_view Space = "space";
inline constexpr std::string_view Escape = "escape";
}  // namespace Key

namespace MouseButton {
inline constexpr int Left = 0;
inline constexpr int Right = 1;
}  // namespace MouseButton
