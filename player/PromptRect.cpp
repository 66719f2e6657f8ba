/*
 * Works the prompt's place out from the current screen size, with a fixed label size: 1700 by 1400
 * puts its corner at (700, 400).
 */
#include "player/PromptRect.h"

#include "platform/core/App.h"

namespace {
constexpr float kWidthDivisor = 1.7f;
constexpr float kHeightDivisor = 1.4f;
constexpr float kPromptWidth = 800.0f;
constexpr float kPromptHeight = 100.0f;
}  // namespace

Rect playerPromptRect() {
    const float w = float(App::screenWidth());
    const float h = float(App::screenHeight());
    return {w - w / kWidthDivisor, h - h / kHeightDivisor, kPromptWidth, kPromptHeight};
}
