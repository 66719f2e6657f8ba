#pragma once
// The input actions the game reads from the input service, by name. The
// touch-aware face answers from the on-screen controls as well as keyboard and
// mouse; the plain face from keyboard, mouse and axes only. Their default
// desktop bindings and the on-screen controls that press them belong to the
// windowed face (platform/windowed/Bindings.cpp, TouchControls.cpp).
#include <string_view>

#include "platform/input/InputNames.h"

// Axes: -1 to 1 for movement, a per-frame delta for the mouse.
namespace Axis {
inline constexpr std::string_view Horizontal = InputNames::Horizontal;
inline constexpr std::string_view Vertical = InputNames::Vertical;
inline constexpr std::string_view MouseX = InputNames::MouseX;
inline constexpr std::string_view MouseY = InputNames::MouseY;
inline constexpr std::string_view MouseScrollWheel = InputNames::MouseScrollWheel;
inline constexpr std::string_view HeliVertical1 = InputNames::HeliVertical1;
inline constexpr std::string_view HeliVertical2 = InputNames::HeliVertical2;
inline constexpr std::string_view HeliHorizontal1 = InputNames::HeliHorizontal1;
inline constexpr std::string_view HeliHorizontal2 = InputNames::HeliHorizontal2;
}  // namespace Axis

// Buttons, read held, pressed or released.
namespace Button {
inline constexpr std::string_view Jump = InputNames::Jump;
inline constexpr std::string_view Crouch = InputNames::Crouch;
inline constexpr std::string_view GoProne = InputNames::GoProne;
inline constexpr std::string_view Run = InputNames::Run;
inline constexpr std::string_view Use = InputNames::Use;
inline constexpr std::string_view Fire = InputNames::Fire;
inline constexpr std::string_view Fire1 = InputNames::Fire1;
inline constexpr std::string_view Fire2 = InputNames::Fire2;
inline constexpr std::string_view Reload = InputNames::Reload;
inline constexpr std::string_view SwitchFireMode = InputNames::SwitchFireMode;
inline constexpr std::string_view Drop = InputNames::Drop;
}  // namespace Button

// Keys read by their own name, lowercase.
namespace Key {
inline constexpr std::string_view One = InputNames::KeyOne;
inline constexpr std::string_view Two = InputNames::KeyTwo;
inline constexpr std::string_view K = InputNames::KeyK;
inline constexpr std::string_view E = InputNames::KeyE;
inline constexpr std::string_view F = InputNames::KeyF;
inline constexpr std::string_view W = InputNames::KeyW;
inline constexpr std::string_view A = InputNames::KeyA;
inline constexpr std::string_view S = InputNames::KeyS;
inline constexpr std::string_view D = InputNames::KeyD;
inline constexpr std::string_view X = InputNames::KeyX;
inline constexpr std::string_view Z = InputNames::KeyZ;
inline constexpr std::string_view LeftShift = InputNames::KeyLeftShift;
inline constexpr std::string_view Space = InputNames::KeySpace;
inline constexpr std::string_view Escape = InputNames::KeyEscape;
}  // namespace Key

namespace MouseButton {
inline constexpr int Left = 0;
inline constexpr int Right = 1;
}  // namespace MouseButton
