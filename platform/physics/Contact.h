#pragma once
// What a contact report carries to the components on each side. It describes
// the other side: its collider, its hit object and body, and where they touch.
// The pointers stay valid until the end of the frame (destroys are deferred).
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

class Collider;
class RigidBody;

struct ContactPoint {
    Vec3 point;              // on the other collider's surface
    Vec3 normal;             // the other's surface normal there, pointing towards this side
    float separation = 0.0f; // negative while the two overlap
};

struct Contact {
    Collider* collider = nullptr;     // the other collider
    SceneObject* object = nullptr;    // the other's hit object: its body's object, else its own
    RigidBody* body = nullptr;        // the other's body; null when it is static
    Collider* ownCollider = nullptr;  // this side's collider
    std::vector<ContactPoint> points; // empty in an end report
    // This side's velocity minus the other's at the first point, as they met:
    // taken before the step that resolved the contact.
    Vec3 relativeVelocity{};
    float relativeSpeed = 0.0f;

    const std::string& tag() const { return object->tag(); }
};
