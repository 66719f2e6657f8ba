// The wheel model as functions: the tyre curves against the formulas worked
// in double precision, the peak search in 32-bit floats, slip ratio and slip
// angle with their fades, the suspension force, and the combined force with
// a peak left at zero.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/World.h"
#include "vehicles/Wheel.h"

namespace {

// The curves written out with the default tables, in double precision.
double longitudinal(double Fz, double slip) {
    const double L = Fz * 0.001;
    const double S = 100.0 * slip;
    const double D = L * (-60.0 * L + 1588.0);
    const double B = 229.0 / (-60.0 * L + 1588.0);
    const double E = -10.0;
    return D * std::sin(std::atan(B * S + E * (std::atan(B * S) - B * S)));
}

double lateral(double Fz, double angle) {
    const double L = Fz * 0.001;
    const double S = angle * 57.29578 - 0.006111 * L - 0.03244;
    const double D = L * (-60.0 * L + 1688.0);
    const double B = 4140.0 * std::sin(2.0 * std::atan(L / 6.026)) / D;
    const double E = -0.3589 * L + 1.0;
    return D * std::sin(std::atan(B * S + E * (std::atan(B * S) - B * S)));
}

class WheelModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::get().reset();
        wheel = World::get().createObject("Wheel")->add<Wheel>();
    }
    void TearDown() override { World::get().reset(); }
    Wheel* wheel = nullptr;
};

TEST_F(WheelModelTest, CoefficientTablesAreTheGivenOnes) {
    const std::vector<float> a = {1.0f, -60, 1688, 4140, 6.026f, 0, -0.3589f, 1, 0, -0.006111f, -0.03244f, 0, 0, 0, 0};
    const std::vector<float> b = {1.0f, -60, 1588, 0, 229, 0, 0, 0, -10, 0, 0};
    EXPECT_EQ(wheel->a, a);
    EXPECT_EQ(wheel->b, b);
}

TEST_F(WheelModelTest, TyreCurvesFollowTheFormulas) {
    struct Case { float Fz, slip; };
    const std::vector<Case> cases = {{4000, 0.001f}, {4000, 0.05f}, {4000, 0.2f}, {2500, 0.1f}, {6000, -0.3f}, {4000, 0.0f}};
    for (const Case& c : cases) {
        const double lon = longitudinal(c.Fz, c.slip), lat = lateral(c.Fz, c.slip);
        EXPECT_NEAR(wheel->CalcLongitudinalForce(c.Fz, c.slip), lon, 1e-4 * std::fabs(lon) + 0.05) << c.Fz << " " << c.slip;
        EXPECT_NEAR(wheel->CalcLateralForce(c.Fz, c.slip), lat, 1e-4 * std::fabs(lat) + 0.05) << c.Fz << " " << c.slip;
    }
}

TEST_F(WheelModelTest, PeakSearchStopsWhere32BitFloatsStopRising) {
    wheel->InitSlipMaxima();
    // Both default curves rise for ever in exact arithmetic; in 32-bit floats
    // they flatten after some hundreds of steps of 0.001.
    EXPECT_NEAR(wheel->maxSlip, 0.734f, 0.002f);
    EXPECT_NEAR(wheel->maxAngle, 1.448f, 0.002f);
    EXPECT_LT(wheel->slipSearchSteps, 2000);
    EXPECT_LT(wheel->angleSearchSteps, 2000);
    const float atPeak = wheel->CalcLongitudinalForce(4000, wheel->maxSlip);
    EXPECT_GE(atPeak, wheel->CalcLongitudinalForce(4000, wheel->maxSlip + 0.001f));
    EXPECT_GT(atPeak, wheel->CalcLongitudinalForce(4000, wheel->maxSlip - 0.001f));
}

TEST_F(WheelModelTest, PeakSearchOfACurveWithoutForceGivesZero) {
    wheel->b[2] = 60.0f * 4.0f;  // D = 0 at the reference load
    wheel->a[2] = 60.0f * 4.0f;  // and no lateral force either
    wheel->InitSlipMaxima();
    EXPECT_EQ(wheel->maxSlip, 0.0f);
    EXPECT_EQ(wheel->maxAngle, 0.0f);
}

TEST_F(WheelModelTest, SlipRatioFadesOutBelowFourMetresPerSecond) {
    struct Case { float v, spin, expected; };
    // clamp01(|v| / 4) * (spin * 0.34 - v) / |v|
    const std::vector<Case> cases = {{0, 50, 0}, {2, 10, 0.5f * (3.4f - 2) / 2}, {8, 30, (10.2f - 8) / 8},
                                     {-6, 0, 1.0f * (0 + 6) / 6}, {1, 0, 0.25f * -1}};
    wheel->forward = Vec3::forward();
    for (const Case& c : cases) {
        wheel->wheelVelo = {0.3f, 0, c.v};
        wheel->angularVelocity = c.spin;
        EXPECT_NEAR(wheel->SlipRatio(), c.expected, 1e-5f) << c.v;
    }
}

TEST_F(WheelModelTest, SlipAngleFadesOutBelowTwoMetresPerSecond) {
    struct Case { Vec3 local; float expected; };
    const std::vector<Case> cases = {{{0, 5, 0}, 0},
                                     {{1, 0, 1}, -0.7853982f * 0.5f},  // speed √2: k² = 0.5
                                     {{3, 2, 4}, -0.6435011f},          // speed 5, y ignored
                                     {{-10, 0, 0}, 1.5707964f}};
    for (const Case& c : cases) {
        wheel->localVelo = c.local;
        EXPECT_NEAR(wheel->SlipAngle(), c.expected, 1e-5f);
    }
}

TEST_F(WheelModelTest, SuspensionForceIsSpringPlusBarMinusDamper) {
    wheel->up = Vec3::up();
    wheel->groundNormal = Vec3::up();
    wheel->fullCompressionSpringForce = 9810;
    wheel->suspensionForceInput = 100;
    struct Case { float compression, verticalSpeed, expected; };
    const std::vector<Case> cases = {{0.5f, 0, 100 + 4905}, {0.5f, -0.1f, 100 + 4905 + 500}, {1, 0.2f, 100 + 9810 - 1000}, {0, 0, 100}};
    for (const Case& c : cases) {
        wheel->compression = c.compression;
        wheel->localVelo = {0, c.verticalSpeed, 0};
        const Vec3 f = wheel->SuspensionForce();
        EXPECT_NEAR(f.y, c.expected, 0.01f);
        EXPECT_NEAR(wheel->normalForce, c.compression * 9810, 0.01f);
    }
}

TEST_F(WheelModelTest, CombinedForceSplitsTheCurveBetweenTheTwoDirections) {
    wheel->InitSlipMaxima();
    wheel->groundNormal = Vec3::up();
    const float Fz = 3000;
    // Pure slip: all of it lengthways, the curve at the slip itself.
    Vec3 f = wheel->CombinedForce(Fz, 0.1f, 0);
    EXPECT_NEAR(f.z, wheel->CalcLongitudinalForce(Fz, 0.1f), 0.5f);
    EXPECT_EQ(f.x, 0.0f);
    // Pure slip angle: sideways, the longitudinal curve scaled to the peak angle.
    const float angle = 0.05f;
    f = wheel->CombinedForce(Fz, 0, angle);
    EXPECT_NEAR(f.x, wheel->CalcLongitudinalForce(Fz, angle / wheel->maxAngle * wheel->maxAngle), 0.5f);
    EXPECT_EQ(f.z, 0.0f);
    // A locked wheel pushes against its motion.
    wheel->localVelo = {0, 0, 10};
    f = wheel->CombinedForce(Fz, -1.0f, 0);
    EXPECT_LT(f.z, 0.0f);
    EXPECT_NEAR(std::fabs(f.x), 0.0f, 1e-3f);
}

TEST_F(WheelModelTest, AZeroPeakGivesThatDirectionNoForceAndNeverNaN) {
    wheel->groundNormal = Vec3::up();
    wheel->maxSlip = 0;
    wheel->maxAngle = 0.2f;
    Vec3 f = wheel->CombinedForce(3000, 0.5f, 0.1f);
    EXPECT_EQ(f.z, 0.0f);
    EXPECT_GT(f.x, 0.0f);
    wheel->maxAngle = 0;
    f = wheel->CombinedForce(3000, 0.5f, 0.1f);
    EXPECT_EQ(f, Vec3::zero());
    wheel->localVelo = Vec3::zero();
    wheel->maxSlip = 0.7f;
    f = wheel->CombinedForce(3000, -2.0f, 0);  // locked, standing still
    EXPECT_FALSE(std::isnan(f.x) || std::isnan(f.y) || std::isnan(f.z));
}

}  // namespace
