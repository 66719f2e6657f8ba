/*
 * Registers the hinge's limit switch and two angles as scene fields, after Joint's own.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/core/Describe.h"

void HingeJoint::describe(ClassBuilder<HingeJoint>& c) {
    c.inherit<Joint>()
        .field("limited", &HingeJoint::limited)
        .field("lowerAngle", &HingeJoint::lowerAngle)
        .field("upperAngle", &HingeJoint::upperAngle);
}
REGISTER_COMPONENT(HingeJoint);
