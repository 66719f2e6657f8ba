/*
 * Keeps yaw and pitch in x and y, updates them from the mouse or the swing back, then limits zoom
 * and pitch before building the rotation. placeCamera derives the position from that rotation and
 * the limited distance, so this order matters. Without a target the camera stays where it is.
 */
#include "vehicles/VehicleCamera.h"

#include <cmath>

#include "flow/InputActions.h"
#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"

namespace {
constexpr float kMouseScale = 0.02f;
constexpr float kFullTurn = 360.0f;
}  // namespace

void VehicleCamera::describe(ClassBuilder<VehicleCamera>& c) { describeFields(c); }
REGISTER_COMPONENT(VehicleCamera);

void VehicleCamera::onFirstTick() {
    myTransform = &object();
    const Vec3 angles = object().eulerAngles();
    // Starting from the present rotation keeps the view from jumping on the first late tick.
    x = angles.y;
    y = angles.x;
    // A rigid body on the camera must not let physics turn it against the rotation set here.
    if (auto* body = object().get<RigidBody>()) body->setFreezeRotation(AxisFlags::all());
}

// Only one turn is removed: with limits -20 and 80, 365 becomes 5, but 725 becomes 365 and clamps
// to 80.
float VehicleCamera::ClampAngle(float angle, float min, float max) const {
    if (angle < -kFullTurn) angle += kFullTurn;
    if (angle > kFullTurn) angle -= kFullTurn;
    return clampf(angle, min, max);
}

bool VehicleCamera::swingsBack() const { return prevButtonRight; }

void VehicleCamera::onLateTick() {
    SceneObject* followed = target.get();
    if (!followed) return;
    const float dt = Clock::deltaTime();
    const InputFace& in = Input::plain();

    if (in.mouseReleased(MouseButton::Left)) prevButtonRight = false;
    // Tested after the left button, so the right one wins if both are released in one frame.
    if (in.mouseReleased(MouseButton::Right)) prevButtonRight = true;

    if (in.mouseHeld(MouseButton::Left) || in.mouseHeld(MouseButton::Right)) {
        x += in.axis(Axis::MouseX) * xSpeed * kMouseScale;
        y -= in.axis(Axis::MouseY) * ySpeed * kMouseScale;
    } else if (swingsBack()) {
        // Only the yaw swings back; the pitch stays as the player left it. At a rate of 3 and a
        // 0.02 s frame, about 6% of the remaining angle is closed.
        x = lerpAngle(object().eulerAngles().y, followed->eulerAngles().y, rotationDampening * dt);
    }

    // The step scales with the distance: a scroll of 0.1 at rate 1 takes 6 to 5.4, but 20 to 18.
    distance -= in.axis(Axis::MouseScrollWheel) * zoomRate * std::fabs(distance);
    distance = clampf(distance, minDistance, maxDistance);
    y = ClampAngle(y, yMinLimit, yMaxLimit);

    const Quat rotation = fromEuler({y, x, 0.0f});
    const Vec3 position = placeCamera(rotation, dt);
    object().setRotation(rotation);
    object().setPosition(position);
}

// The look point is targetHeight above the target and targetRight to its side.
Vec3 VehicleCamera::lookOffset(Quat rotation) const {
    return Vec3{0.0f, -targetHeight, 0.0f} - rotation * Vec3::right() * targetRight;
}

// The offset is subtracted, so its negative height raises the camera. A distance of 6 with a
// pull-in of 1 leaves it 5 behind the look point.
Vec3 VehicleCamera::orbitPosition(Quat rotation, float pullIn) const {
    const Vec3 targetPosition = target ? target->position() : object().position();
    return targetPosition - (rotation * Vec3::forward() * (distance - pullIn) + lookOffset(rotation));
}

Vec3 VehicleCamera::placeCamera(Quat rotation, float) { return orbitPosition(rotation, distmod); }
