#pragma once
// Draws the on-screen touch controls: translucent circles with their labels,
// brighter while held, and the stick's knob where the thumb has pushed it.
class TouchControls;

class TouchOverlay {
public:
    static void draw(const TouchControls& controls);
};
