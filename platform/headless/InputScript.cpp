/*
 * Builds the input state for one frame of a step. Names go into both the button set and,
 * lowercased, the key set; frames after the first get the down sets and axes alone, while the
 * first also gets the forced edges.
 */
#include "platform/headless/InputScript.h"

#include <algorithm>
#include <cctype>

namespace {

void addNames(const std::vector<std::string>& names, InputFrame& frame) {
    for (auto& n : names) {
        frame.buttons.insert(n);
        frame.keys.insert(keyName(n));
    }
}

}  // namespace

std::string keyName(const std::string& name) {
    std::string lower = name;
    // std::tolower needs an unsigned char value; a negative char would be undefined.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

InputFrame InputScript::frame(bool firstFrame) const {
    InputFrame f;
    addNames(pressNames, f);
    addNames(holdNames, f);
    for (auto& k : keys) f.keys.insert(keyName(k));
    f.mouse.insert(pressMouse.begin(), pressMouse.end());
    f.mouse.insert(holdMouse.begin(), holdMouse.end());
    f.mouse.insert(mouse.begin(), mouse.end());
    f.touch.insert(touch.begin(), touch.end());
    f.axes = axes;  // as given: the input service clamps the movement axes
    if (!firstFrame) return f;

    // Releases lift inputs in the first frame only: a name in both holdNames and releaseNames is
    // up in that frame and down again from the second.
    for (auto& n : releaseNames) {
        f.buttons.erase(n);
        f.keys.erase(keyName(n));
        f.forceReleaseButtons.insert(n);
        f.forceReleaseKeys.insert(keyName(n));
    }
    for (int m : releaseMouse) {
        f.mouse.erase(m);
        f.forceReleaseMouse.insert(m);
    }
    for (auto& n : pressNames) {
        f.forcePressButtons.insert(n);
        f.forcePressKeys.insert(keyName(n));
    }
    for (auto& k : keys) f.forcePressKeys.insert(keyName(k));
    f.forcePressMouse.insert(pressMouse.begin(), pressMouse.end());
    f.forcePressMouse.insert(mouse.begin(), mouse.end());
    f.forcePressTouch.insert(touch.begin(), touch.end());
    return f;
}
