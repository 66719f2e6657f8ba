#include "platform/physics/detail/RestingWorld.h"

namespace physics_detail {
namespace {
// Marks a sleeping, still body whose predicted pose is already its resting one.
constexpr int kRestPredicted = 1;

bool still(const btRigidBody& body) {
    return body.getLinearVelocity().isZero() && body.getAngularVelocity().isZero();
}
}  // namespace

// As the library's own, but a body that sleeps without velocity is predicted
// once: damping leaves a zero velocity at zero and the prediction of a still
// pose is the pose, whatever the step.
void RestingWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive() && awake_) awake_(awakeContext_, *body);
        if (body->isStaticOrKinematicObject()) continue;
        if (body->isActive()) {
            if (body->getUserIndex3() == kRestPredicted) body->setUserIndex3(0);
        } else if (body->getUserIndex3() == kRestPredicted) {
            continue;
        } else if (still(*body)) {
            body->setUserIndex3(kRestPredicted);
        }
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

void RestingWorld::synchronizeMotionStates() {
    awakeAtEnd_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->isActive()) awakeAtEnd_.push_back(m_nonStaticRigidBodies[i]);
}

void forgetRest(btRigidBody& body) { body.setUserIndex3(0); }

}  // namespace physics_detail
