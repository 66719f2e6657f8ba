#pragma once
// Turns its object from the look axes: about up ("Mouse X"), about left
// ("Mouse Y"), or both, each angle clamped. The turn per unit of input scales
// with the main camera's field of view, so aiming through a narrow view turns
// the view more slowly. One sits on the player (MouseX), one on its camera (MouseY).
//
// Scene fields:
//   axes                    MouseXAndY 0, MouseX 1, MouseY 2
//   sensitivityX/Y          degrees per unit of input at a field of view of 30 (both axes) or 60 (one)
//   minimumX/Y, maximumX/Y  the angle limits, degrees
//   offsetX/Y               added to the angle every frame
//   rotationX, rotationY    the current angles
//   cmra                    the main camera, found by tag at the first tick
//   originalRotation        the local rotation the angles turn from
#include "platform/core/Component.h"

enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

class MouseLook : public Component {
public:
    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15.0f;
    float sensitivityY = 15.0f;
    float minimumX = -60.0f;
    float maximumX = 60.0f;
    float minimumY = -60.0f;
    float maximumY = 60.0f;
    float offsetY = 0.0f;
    float offsetX = 0.0f;
    float rotationX = 0.0f;
    Ref<SceneObject> cmra;
    float rotationY = 0.0f;
    Quat originalRotation{};

    static void describe(ClassBuilder<MouseLook>& c);

    void onFirstTick() override;
    void onFrameTick() override;

    // Wraps once into -360..360, then clamps to [min, max].
    static float ClampAngle(float angle, float min, float max);

private:
    float fieldOfView() const;
    float turnX(float fieldOfViewScale) const;
    float turnY(float fieldOfViewScale) const;
};
