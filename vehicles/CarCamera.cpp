#include "vehicles/CarCamera.h"

#include "flow/InputActions.h"
#include "platform/core/Describe.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace {
constexpr float kCameraRadius = 0.4f;
constexpr float kBehindLookPoint = 0.1f;
constexpr float kPullRate = 2.0f;      // per second, of the way still to go
constexpr float kSnapToZero = 0.1f;
}  // namespace

void CarCamera::describe(ClassBuilder<CarCamera>& c) { describeFields(c); }
REGISTER_COMPONENT(CarCamera);

bool CarCamera::swingsBack() const {
    const InputFace& in = Input::plain();
    return in.axis(Axis::Vertical) != 0.0f || (in.axis(Axis::Horizontal) != 0.0f && prevButtonRight);
}

// Triggers are volumes, not scenery: they never pull the camera in.
bool CarCamera::blocked(Vec3 nearLook, Vec3 cameraAt) const {
    const LayerMask scenery = LayerMask::allBut(kIgnoredLayer);
    return Physics::checkSphere(cameraAt, kCameraRadius, scenery, QueryTriggers::Ignore) ||
           Physics::linecast(nearLook, cameraAt, scenery, QueryTriggers::Ignore);
}

// The camera goes where this frame's pull-in puts it; a changed pull-in shows next frame.
Vec3 CarCamera::placeCamera(Quat rotation, float dt) {
    const Vec3 here = orbitPosition(rotation, distmod);
    const Vec3 nearLook = target->position() - (rotation * Vec3::forward() * kBehindLookPoint + lookOffset(rotation));
    if (blocked(nearLook, here) && distmod < distance) {
        distmod = lerpf(distmod, distance, kPullRate * dt);
    } else {
        float backedOut = lerpf(distmod, 0.0f, kPullRate * dt);
        if (backedOut < kSnapToZero) backedOut = 0.0f;
        if (distmod != 0.0f && !blocked(nearLook, orbitPosition(rotation, backedOut))) distmod = backedOut;
    }
    return here;
}
