#pragma once
// A ball joint whose main axis swings inside a cone and twists about itself
// within limits (a shoulder, a hip, the neck).
//
// Scene fields, besides those of every joint (Joint.h):
//   swingLimit1   degrees the axis may swing one way across (about the anchor's up)
//   swingLimit2   degrees the other way across (about the anchor's forward)
//   twistLimit    degrees of twist either way about the axis
#include "platform/physics/Joint.h"

class ConeTwistJoint : public Joint {
public:
    float swingLimit1 = 45.0f;
    float swingLimit2 = 45.0f;
    float twistLimit = 20.0f;

    static void describe(ClassBuilder<ConeTwistJoint>& c);
    JointKind kind() const override { return JointKind::ConeTwist; }
};
