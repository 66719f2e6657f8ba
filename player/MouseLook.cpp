/*
 * Keeps two running angles and rebuilds the object's local rotation from them each frame. The
 * first tick stores the rotation they start from; each later frame adds scaled input and offset to
 * the angles its mode uses, clamps them and writes the result. The angles are the state and the
 * rotation is derived, so a local rotation set from elsewhere is overwritten at the next frame
 * tick.
 */
#include "player/MouseLook.h"

#include "flow/GameNames.h"
#include "flow/InputActions.h"
#include "platform/components/Camera.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"

namespace {
// Input is scaled by sensitivity / divisor × field of view: one divisor when
// both axes turn this object, twice that when it turns about one.
constexpr float kBothAxesDivisor = 30.0f;
constexpr float kOneAxisDivisor = 60.0f;
constexpr float kFullTurn = 360.0f;
}  // namespace

void MouseLook::describe(ClassBuilder<MouseLook>& c) {
    c.field("axes", &MouseLook::axes, {"MouseXAndY", "MouseX", "MouseY"})
        .field("sensitivityX", &MouseLook::sensitivityX)
        .field("sensitivityY", &MouseLook::sensitivityY)
        .field("minimumX", &MouseLook::minimumX)
        .field("maximumX", &MouseLook::maximumX)
        .field("minimumY", &MouseLook::minimumY)
        .field("maximumY", &MouseLook::maximumY)
        .field("offsetY", &MouseLook::offsetY)
        .field("offsetX", &MouseLook::offsetX)
        .field("rotationX", &MouseLook::rotationX)
        .field("cmra", &MouseLook::cmra)
        .field("rotationY", &MouseLook::rotationY)
        .field("originalRotation", &MouseLook::originalRotation);
}
REGISTER_COMPONENT(MouseLook);

void MouseLook::onFirstTick() {
    cmra = World::get().findByTag(Tag::MainCamera);
    // Keeps physics from turning the body, whose rotation is written directly from the angles.
    if (RigidBody* body = object().get<RigidBody>()) body->setFreezeRotation(AxisFlags::all());
    originalRotation = object().localRotation();
}

void MouseLook::onFrameTick() {
    const float fov = fieldOfView();
    switch (axes) {
        case RotationAxes::MouseXAndY:
            rotationX = ClampAngle(rotationX + turnX(fov / kBothAxesDivisor), minimumX, maximumX);
            rotationY = ClampAngle(rotationY + turnY(fov / kBothAxesDivisor), minimumY, maximumY);
            // The turn about up stands before the tilt about left, so the tilt follows the turned
            // object's own side axis and adds no roll.
            object().setLocalRotation(originalRotation * angleAxis(rotationX, Vec3::up()) *
                                      angleAxis(rotationY, Vec3::left()));
            break;
        case RotationAxes::MouseX:
            rotationX = ClampAngle(rotationX + turnX(fov / kOneAxisDivisor), minimumX, maximumX);
            object().setLocalRotation(originalRotation * angleAxis(rotationX, Vec3::up()));
            break;
        case RotationAxes::MouseY:
            rotationY = ClampAngle(rotationY + turnY(fov / kOneAxisDivisor), minimumY, maximumY);
            object().setLocalRotation(originalRotation * angleAxis(rotationY, Vec3::left()));
            break;
    }
}

// Without a main camera the input has nothing to scale by: only the offsets turn.
float MouseLook::fieldOfView() const {
    const Camera* camera = cmra ? cmra->get<Camera>() : nullptr;
    return camera ? camera->fieldOfView : 0.0f;
}

// With one axis, a field of view of 60 gives a scale of 60 / 60 = 1, so input 0.5 at sensitivity
// 15 turns 7.5 degrees; a field of view of 30 halves that. The offset is added unscaled, per frame
// and not per second.
float MouseLook::turnX(float fieldOfViewScale) const {
    return Input::touch().axis(Axis::MouseX) * sensitivityX * fieldOfViewScale + offsetX;
}

float MouseLook::turnY(float fieldOfViewScale) const {
    return Input::touch().axis(Axis::MouseY) * sensitivityY * fieldOfViewScale + offsetY;
}

// The wrap comes before the clamp: with limits of ±60, 370 becomes 10 and stays 10, where a bare
// clamp would give 60.
float MouseLook::ClampAngle(float angle, float min, float max) {
    if (angle < -kFullTurn) angle += kFullTurn;
    if (angle > kFullTurn) angle -= kFullTurn;
    return clampf(angle, min, max);
}
