#pragma once
// Private to platform/physics: the library's dynamics world, less busy with
// bodies that sleep. The library integrates every body every step, asleep or
// not; a sleeping body has no velocity and does not move, so its predicted
// pose comes out the same each time. Here it is worked out once after the
// body falls asleep and kept until it wakes: the same numbers, fewer sums.
// The library's own walks over every body also tell who is awake, so that
// the engine's side of a step never walks the sleeping ones.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace physics_detail {

class RestingWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Told of each body awake as a step begins, before the library moves it.
    using AwakeHandler = void (*)(void* context, btRigidBody& body);
    void onAwake(AwakeHandler handler, void* context) {
        awake_ = handler;
        awakeContext_ = context;
    }
    // The bodies awake as the last step ended, in the library's order.
    const std::vector<btRigidBody*>& awakeAtEnd() const { return awakeAtEnd_; }

    // Instead of the library's walk that moves motion states (there are none
    // here), a walk that lists the bodies awake after the step.
    void synchronizeMotionStates() override;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;

private:
    AwakeHandler awake_ = nullptr;
    void* awakeContext_ = nullptr;
    std::vector<btRigidBody*> awakeAtEnd_;
};

// For code that puts a body to sleep by hand: its pose is predicted afresh.
void forgetRest(btRigidBody& body);

}  // namespace physics_detail
