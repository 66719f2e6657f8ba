#pragma once
// The `input` of one step, turned into the scripted input source's frames.
// Exactly the inputs named are down in every frame the step advances; the
// step's first frame also forces the pressed edges of `press`, `keys`,
// `mouse` and `touch` and the released edges of `release`.
#include <map>
#include <string>
#include <vector>

#include "platform/input/Input.h"

struct InputScript {
    // press, hold and release name buttons and keys (strings) or mouse buttons (numbers).
    std::vector<std::string> pressNames, holdNames, releaseNames;
    std::vector<int> pressMouse, holdMouse, releaseMouse;
    std::vector<std::string> keys;   // press, for keys only
    std::vector<int> mouse;          // press, for mouse buttons only
    std::vector<std::string> touch;  // press, for the on-screen controls
    std::map<std::string, float> axes;

    InputFrame frame(bool firstFrame) const;
};

// Key names compare case-insensitively; the format's form is lowercase.
std::string keyName(const std::string& name);
