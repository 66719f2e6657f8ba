#pragma once
// The third-person orbit camera of a vehicle. In the late tick, after the
// vehicle has moved, it sits `distance` behind and `targetHeight` above its
// target; a mouse drag with either button turns it, the wheel zooms it, and
// after a right-button drag it swings back behind the target.
//
// Scene fields:
//   target                 the point orbited (WehicleScript sets it on entry)
//   myTransform            the camera's own transform (first tick)
//   targetHeight, targetRight   where the look point sits relative to the target
//   distance, minDistance, maxDistance, zoomRate
//   prevButtonRight        the last mouse button released was the right one
//   xSpeed, ySpeed         yaw and pitch per unit of mouse movement (× 0.02)
//   yMinLimit, yMaxLimit   pitch limits, degrees
//   rotationDampening      rate of the swing back
//   x, y                   yaw and pitch, degrees
//   distmod                how much closer than distance the camera sits
//   theta2, fwd, rightVector, upVector, movingVector, collisionVector, isColliding
//                          kept for the scenes, not read
#include "platform/core/Component.h"

class VehicleCamera : public Component {
public:
    Ref<SceneObject> target;
    Ref<SceneObject> myTransform;
    float targetHeight = 2.0f;
    float targetRight = 0.0f;
    float distance = 6.0f;
    bool prevButtonRight = false;
    float maxDistance = 20.0f;
    float minDistance = 5.0f;
    float xSpeed = 250.0f;
    float ySpeed = 120.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float zoomRate = 1.0f;
    float rotationDampening = 3.0f;
    float theta2 = 0.5f;
    float x = 0.0f;
    float y = 0.0f;
    Vec3 fwd{};
    Vec3 rightVector{};
    Vec3 upVector{};
    Vec3 movingVector{};
    Vec3 collisionVector{};
    bool isColliding = false;
    float distmod = 0.0f;

    template <class T>
    static void describeFields(ClassBuilder<T>& c);
    static void describe(ClassBuilder<VehicleCamera>& c);

    void onFirstTick() override;
    void onLateTick() override;

    // Brings an angle past a full turn back by one turn, then clamps it.
    float ClampAngle(float angle, float min, float max) const;
    // Where the camera sits for a rotation and a pull-in.
    Vec3 orbitPosition(Quat rotation, float pullIn) const;

protected:
    // Whether the view swings back behind the target while no button is held.
    virtual bool swingsBack() const;
    // The camera's place for this frame; CarCamera keeps it clear of scenery.
    virtual Vec3 placeCamera(Quat rotation, float dt);
    Vec3 lookOffset(Quat rotation) const;
};

template <class T>
void VehicleCamera::describeFields(ClassBuilder<T>& c) {
    c.field("target", &VehicleCamera::target)
        .field("myTransform", &VehicleCamera::myTransform)
        .field("targetHeight", &VehicleCamera::targetHeight)
        .field("targetRight", &VehicleCamera::targetRight)
        .field("distance", &VehicleCamera::distance)
        .field("prevButtonRight", &VehicleCamera::prevButtonRight)
        .field("maxDistance", &VehicleCamera::maxDistance)
        .field("minDistance", &VehicleCamera::minDistance)
        .field("xSpeed", &VehicleCamera::xSpeed)
        .field("ySpeed", &VehicleCamera::ySpeed)
        .field("yMinLimit", &VehicleCamera::yMinLimit)
        .field("yMaxLimit", &VehicleCamera::yMaxLimit)
        .field("zoomRate", &VehicleCamera::zoomRate)
        .field("rotationDampening", &VehicleCamera::rotationDampening)
        .field("theta2", &VehicleCamera::theta2)
        .field("x", &VehicleCamera::x)
        .field("y", &VehicleCamera::y)
        .field("fwd", &VehicleCamera::fwd)
        .field("rightVector", &VehicleCamera::rightVector)
        .field("upVector", &VehicleCamera::upVector)
        .field("movingVector", &VehicleCamera::movingVector)
        .field("collisionVector", &VehicleCamera::collisionVector)
        .field("isColliding", &VehicleCamera::isColliding)
        .field("distmod", &VehicleCamera::distmod)
        .template op<&VehicleCamera::ClampAngle>("ClampAngle");
}
