#pragma once
// Private to platform/physics: the library's dynamics world, less busy with
// bodies that sleep. The library integrates every body every step, asleep or
// not; a sleeping body has no velocity and does not move, so its predicted
// pose comes out the same each time. Here it is worked out once after the
// body falls asleep and kept until it wakes: the same numbers, fewer sums.
#include <btBulletDynamicsCommon.h>

namespace physics_detail {

class RestingWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
};

// For code that puts a body to sleep by hand: its pose is predicted afresh.
void forgetRest(btRigidBody& body);

}  // namespace physics_detail
