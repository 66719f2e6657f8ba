#pragma once
// The measured frame rate in a small draggable window, coloured by how good it is.
//
// Scene fields:
//   startRect    the window's place and size, pixels from the top-left
//   updateColor  colour the text by the frame rate (else white)
//   allowDrag    a drag anywhere in the window moves it
//   frequency    seconds of game time between readout updates
//   nbDecimal    decimals shown, clamped to 0..10
// Kept while measuring: accum (sum of frame rates since the last readout),
// frames (frames summed), color, sFPS (the readout's number).
#include <string>

#include "platform/core/Component.h"
#include "platform/gui/GuiStyle.h"

class FPS : public Component {
public:
    Rect startRect{10.0f, 10.0f, 75.0f, 50.0f};
    bool updateColor = true;
    bool allowDrag = true;
    float frequency = 0.5f;
    int nbDecimal = 1;
    float accum = 0.0f;
    int frames = 0;
    Color color = Color::white();
    std::string sFPS;
    GuiStyle style;

    static void describe(ClassBuilder<FPS>& c);

    void onFirstTick() override;
    void onFrameTick() override;
    void onGui() override;
    void DoMyWindow(int windowID);

    Sequence MeasureFrameRate();

    // What a readout of this frame rate shows: green from 30, yellow up to 10, red between.
    static Color colorFor(float fps);
    static std::string readout(float fps, int decimals);

private:
    void makeStyle();
    void publishReadout();

    bool styleMade_ = false;
};
