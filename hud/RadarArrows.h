#pragma once
// Sits on the player's camera and marks every object with a given tag: an
// arrow at the screen edge pointing towards it while it is off screen, and
// optionally a "hover" arrow beside it while it is on screen. Each object is
// marked at a point `distanceAbove` it in camera terms, over its head.
//
// Scene fields:
//   arrow          the arrow image, pointing along its own x axis when not turned
//   size           arrow width and height, pixels
//   tagToFind      tag of the objects to mark
//   hoverOnScreen  draw the hover arrow for objects on screen
//   distanceAbove  how far the marked point sits from the object, world units
//   blindSpot      width of the central band, as a fraction of the view, in
//                  which objects behind the camera get no arrow
//   hoverAngle     direction of the hover offset, degrees (270: above, pointing down)
// Worked out each repaint: xCenter, yCenter (whole-pixel halves of the
// camera's size), halfSize, screenSlope (height / width).
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Camera;

class RadarArrows : public Component {
public:
    TextureRef arrow;
    float size = 30.0f;
    std::string tagToFind;
    bool hoverOnScreen = true;
    float distanceAbove = 20.0f;
    float blindSpot = 0.5f;
    float hoverAngle = 270.0f;
    float xCenter = 0.0f;
    float yCenter = 0.0f;
    float halfSize = 0.0f;
    float screenSlope = 0.0f;
    bool errorless = false;
    Ref<Camera> cam;

    RadarArrows();
    static void describe(ClassBuilder<RadarArrows>& c);

    void onFirstTick() override;
    void onGui() override;

    // Direction from (x1, y1) to (x2, y2) on screen, degrees.
    virtual float CalculateAngle(float x1, float y1, float x2, float y2);
    // Where the line from the screen centre towards (x, y) meets the
    // rectangle inset by halfSize from the screen edges.
    virtual Vec2 ProjectToEdge(float x, float y);

    // Step 1 of each repaint: the centre, slope and half size for a view of this many pixels.
    void measureScreen(float width, float height);

private:
    Vec3 hoverDirection() const;
    void markObject(const SceneObject& target, Vec3 hoverOffset);
    void drawEdgeArrow(Vec2 screenPoint);
    void drawHoverArrow(Vec2 screenPoint);
    bool inBlindSpot(float mirrored) const;

    float screenWidth_ = 0.0f;
    float screenHeight_ = 0.0f;
};
