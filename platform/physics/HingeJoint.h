#pragma once
// A joint that turns about one axis only (a knee, an elbow), optionally
// between two angles from its rest pose.
//
// Scene fields, besides those of every joint (Joint.h):
//   limited       whether the angles below bound the turn
//   lowerAngle    degrees, at most 0
//   upperAngle    degrees, at least 0
#include "platform/physics/Joint.h"

class HingeJoint : public Joint {
public:
    bool limited = true;
    float lowerAngle = -90.0f;
    float upperAngle = 0.0f;

    static void describe(ClassBuilder<HingeJoint>& c);
    JointKind kind() const override { return JointKind::Hinge; }
};
