/*
 * Registers the cone-twist joint's three limits as scene fields, on top of those inherited from
 * Joint.
 */
#include "platform/physics/ConeTwistJoint.h"

#include "platform/core/Describe.h"

void ConeTwistJoint::describe(ClassBuilder<ConeTwistJoint>& c) {
    c.inherit<Joint>()
        .field("swingLimit1", &ConeTwistJoint::swingLimit1)
        .field("swingLimit2", &ConeTwistJoint::swingLimit2)
        .field("twistLimit", &ConeTwistJoint::twistLimit);
}
REGISTER_COMPONENT(ConeTwistJoint);
