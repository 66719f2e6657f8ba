// The helicopter's balance of the tail against the main rotor and its
// sinking rotor speed, with the force scales left at zero.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "tests/support/PhysicsTestWorld.h"
#include "vehicles/HelicopterController.h"

namespace {

// Builds a helicopter of mass 450 in a fresh test world for each test, advances it with run(1),
// then writes the controller's public fields and reads the derived values back.
class HelicopterControllerTest : public PhysicsTestWorld {
protected:
    void SetUp() override {
        PhysicsTestWorld::SetUp();
        SceneObject* o = world.createObject("Helicopter");
        o->add<BoxCollider>();
        o->add<RigidBody>()->setMass(450);
        heli = o->add<HelicopterController>();
        run(1);
    }
    HelicopterController* heli = nullptr;
};

TEST_F(HelicopterControllerTest, TailBalanceAndSinkingSpeedFollowTheForceScales) {
    // Half rotor speed gives 11120.55 / 15000, about 0.741; the weight 450 × 9.81 = 4414.5 over
    // 22241.107 gives about 0.198.
    heli->rotor_Velocity = 0.5f;
    EXPECT_NEAR(heli->balanceValue(), 22241.107f * 0.5f / 15000.0f, 1e-5f);
    EXPECT_NEAR(heli->sinkingRotorSpeed(), 450.0f * 9.81f / 22241.107f, 1e-5f);
}

TEST_F(HelicopterControllerTest, ZeroForceScalesGiveZeroInsteadOfDividing) {
    heli->rotor_Velocity = 0.5f;
    heli->max_tail_Rotor_Force = 0;
    EXPECT_EQ(heli->balanceValue(), 0.0f);
    heli->max_Rotor_Force = 0;
    EXPECT_EQ(heli->sinkingRotorSpeed(), 0.0f);
    heli->controlsEnabled = true;
    // Ten steps with the controls on give a NaN in the velocities the chance to reach the
    // position, which is checked last.
    run(10);
    EXPECT_FALSE(std::isnan(heli->tail_Rotor_Velocity));
    EXPECT_FALSE(std::isnan(heli->rotor_Velocity));
    EXPECT_FALSE(std::isnan(heli->object().position().y));
}

TEST_F(HelicopterControllerTest, FuelNeverReadsBelowZero) {
    heli->fuel = 0.05f;
    run(1);
    EXPECT_EQ(heli->fuel, 0.0f);
}

}  // namespace
