/*
 * Pins down the conventions of the math functions with tables of worked cases: x is right, y is
 * up, z is forward, angles are in degrees, and a product of rotations applies its right-hand side
 * first. Most tables run through one loop that traces the current case, so a failure names its
 * inputs. Small helpers compare vectors, rotations and matrices within a tolerance, while exact
 * equality is kept for results that must land on a given value, such as a reached target or the
 * fallback for a zero vector. The tests share no mutable state and can run in any order.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

#include <ostream>

// Prints the components in failure messages. gtest's templates find it by argument-dependent
// lookup, which does not look into an anonymous namespace, so it has to stay outside the one
// below.
static std::ostream& operator<<(std::ostream& os, Vec3 v) { return os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
static std::ostream& operator<<(std::ostream& os, Quat q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

namespace {

// An absolute bound, not a relative one. The largest coordinates used here are around 100, where
// neighbouring floats lie about 7.6e-6 apart, so some rounding still fits.
constexpr float kTolerance = 1e-4f;
// About 1.7e-4 radians.
constexpr float kAngleTolerance = 0.01f;  // degrees

// Bounds the length of the difference rather than each component. A NaN in the result makes the
// comparison false, so it fails too.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = kTolerance) {
    EXPECT_LT(distance(actual, expected), tolerance) << "got " << actual << ", expected " << expected;
}

// Same orientation, whichever sign the quaternion carries.
void expectSameRotation(Quat actual, Quat expected) {
    EXPECT_LT(angleBetween(actual, expected), kAngleTolerance) << "got " << actual << ", expected " << expected;
}

// Checks that a result is usable as a rotation at all. dot(q, q) is the squared length, so 1e-4
// here allows a length error of about 5e-5.
void expectUnitAndFinite(Quat q) {
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) << q;
    EXPECT_NEAR(dot(q, q), 1.0f, kTolerance) << q;
}

// Euler readings compare element by element modulo 360.
void expectEulerReads(Vec3 actual, Vec3 expected) {
    for (int i = 0; i < 3; ++i) {
        // The range needs its own checks, because deltaAngle below wraps: a reading of 360 would
        // pass as equal to 0.
        EXPECT_GE(actual[i], 0.0f) << "element " << i << " of " << actual;
        EXPECT_LT(actual[i], 360.0f) << "element " << i << " of " << actual;
        EXPECT_NEAR(deltaAngle(actual[i], expected[i]), 0.0f, kAngleTolerance)
            << "element " << i << ": got " << actual << ", expected " << expected;
    }
}

// ---- Scalars -------------------------------------------------------------

TEST(MathScalar, DeltaAngleIsTheShortestSignedDifference) {
    // The result lies above -180 and up to 180, and an exact half turn comes out positive. From 0
    // to 190 is 190 - 360 = -170, and whole turns drop out, as in 720 to 0.
    struct Case { float a, b, expected; };
    const Case cases[] = {
        {0, 90, 90},     {90, 0, -90},  {350, 10, 20},  {10, 350, -20},
        {0, 190, -170},  {0, 180, 180}, {720, 0, 0},    {-30, 30, 60},
        {0, -190, 170},  {45, 45 + 360 * 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "deltaAngle(" << c.a << ", " << c.b << ")");
        EXPECT_NEAR(deltaAngle(c.a, c.b), c.expected, kAngleTolerance);
    }
}

TEST(MathScalar, LerpAngleGoesTheShortWayAcross360) {
    // The result is a plus the clamped t times the shortest difference, and it is not wrapped
    // back. From 350 to 10 the difference is 20, so t = 0.5 gives 360 and t = 1 gives 370, not 10.
    // From 0 to 270 the difference is -90, so halfway is -45.
    struct Case { float a, b, t, expected; };
    const Case cases[] = {
        {350, 10, 0.5f, 360},  {10, 350, 0.5f, 0},   {0, 270, 0.5f, -45},
        {350, 10, 0, 350},     {350, 10, 1, 370},    {350, 10, 2, 370},
        {350, 10, -1, 350},    {170, -170, 0.5f, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lerpAngle(" << c.a << ", " << c.b << ", " << c.t << ")");
        EXPECT_NEAR(lerpAngle(c.a, c.b, c.t), c.expected, kAngleTolerance);
    }
}

TEST(MathScalar, ClampsLerpsAndSteps) {
    EXPECT_EQ(clampf(-1, 0, 2), 0);
    EXPECT_EQ(clampf(3, 0, 2), 2);
    EXPECT_EQ(clampf(1.5f, 0, 2), 1.5f);
    EXPECT_EQ(clampi(7, -3, 5), 5);
    EXPECT_EQ(clampi(-4, -3, 5), -3);
    EXPECT_EQ(clamp01(1.5f), 1);
    EXPECT_EQ(lerpf(2, 4, 0.25f), 2.5f);
    // t is clamped to 0..1, so no value of t leaves the range between the two ends.
    EXPECT_EQ(lerpf(2, 4, 3), 4);
    EXPECT_EQ(lerpf(2, 4, -3), 2);
    // Zero counts as positive, so the result can serve as a factor without wiping out the product.
    EXPECT_EQ(sign(0), 1);
    EXPECT_EQ(sign(-0.001f), -1);
    EXPECT_EQ(moveTowards(0, 10, 3), 3);
    EXPECT_EQ(moveTowards(0, -10, 3), -3);
    // Only 0.5 is left and the step is 3, so the value stops on the target instead of overshooting
    // to 12.5.
    EXPECT_EQ(moveTowards(9.5f, 10, 3), 10);
    // A negative step moves away from the target, here from 0 to -3 with the target at 10.
    EXPECT_EQ(moveTowards(0, 10, -3), -3);
    EXPECT_GT(kEpsilon, 0.0f);
    // Half of it rounds to zero, so kEpsilon is the smallest positive value the float arithmetic
    // keeps. It can tell zero from nonzero but is far too small to absorb rounding errors.
    EXPECT_EQ(kEpsilon / 2.0f, 0.0f);
}

// ---- Vectors -------------------------------------------------------------

TEST(MathVec3, NormalizeLeavesZeroAndTinyVectorsZero) {
    struct Case { Vec3 in, expected; };
    // (0, -4e-6, 3e-6) has length 5e-6 and still becomes zero, while length 1e-3 is scaled to 1,
    // so the cutoff lies between the two. Code that normalizes must expect a zero vector back.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-6f, 0, 0}, {0, 0, 0}},
        {{0, -4e-6f, 3e-6f}, {0, 0, 0}},
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{0, 0, -1e-3f}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "normalize" << c.in);
        expectNear(normalize(c.in), c.expected);
    }
    // A zero quaternion describes no rotation, so the fallback is the identity and not zero as for
    // vectors.
    EXPECT_EQ(normalize(Quat{0, 0, 0, 0}), Quat::identity());
}

TEST(MathVec3, AngleBetweenVectors) {
    struct Case { Vec3 a, b; float expected; };
    // Lengths do not matter, as forward against five times forward shows. A zero or tiny vector
    // has no direction, and its angle is defined as 0, which keeps NaN out of the callers.
    const Case cases[] = {
        {Vec3::forward(), Vec3::right(), 90},
        {Vec3::forward(), Vec3::back(), 180},
        {Vec3::forward(), Vec3::forward() * 5, 0},
        {{1, 1, 0}, {1, 0, 0}, 45},
        {Vec3::zero(), Vec3::up(), 0},
        {Vec3::up(), Vec3::zero(), 0},
        {{1e-6f, 0, 0}, Vec3::up(), 0},
        {{1, 0, 0}, {1, 1e-4f, 0}, 1e-4f * kRad2Deg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angleBetween" << c.a << c.b);
        EXPECT_NEAR(angleBetween(c.a, c.b), c.expected, kAngleTolerance);
    }
}

TEST(MathVec3, ProjectionsStepsAndClamps) {
    // The axis need not have unit length: the dot product 15 over the squared length 25 is 0.6,
    // and 0.6 times (0, 5, 0) gives (0, 3, 0).
    expectNear(project({2, 3, 4}, {0, 5, 0}), {0, 3, 0});
    expectNear(project({2, 3, 4}, Vec3::zero()), Vec3::zero());
    expectNear(projectOnPlane({2, 3, 4}, {0, 5, 0}), {2, 0, 4});
    // With a zero normal there is nothing to take away, so the vector comes back whole, while
    // project gives zero for the same axis.
    expectNear(projectOnPlane({2, 3, 4}, Vec3::zero()), {2, 3, 4});

    expectNear(moveTowards(Vec3::zero(), {10, 0, 0}, 3), {3, 0, 0});
    // Compared exactly: the distance left is just over 1 and the step is 3, so the result must be
    // the target itself, including its small z.
    EXPECT_EQ(moveTowards(Vec3{9, 0, 0}, Vec3{10, 0, 1e-3f}, 3), (Vec3{10, 0, 1e-3f}));
    // No distance and no step: this must return the point and not divide by a length of zero.
    EXPECT_EQ(moveTowards(Vec3{1, 2, 3}, Vec3{1, 2, 3}, 0), (Vec3{1, 2, 3}));

    // Length 5 is cut to 2.5, which halves each component; the shorter vector below the limit is
    // left alone.
    expectNear(clampLength({3, 4, 0}, 2.5f), {1.5f, 2, 0});
    expectNear(clampLength({3, 4, 0}, 10), {3, 4, 0});

    expectNear(minv({1, 5, -2}, {3, 0, -1}), {1, 0, -2});
    expectNear(maxv({1, 5, -2}, {3, 0, -1}), {3, 5, -1});
    expectNear(scale({1, 2, 3}, {2, -1, 0.5f}), {2, -2, 1.5f});
    expectNear(lerp(Vec3::zero(), {2, 4, 6}, 1.5f), {2, 4, 6});
    expectNear(cross(Vec3::right(), Vec3::up()), Vec3::forward());
}

TEST(MathVec3, IndexingAndOperators) {
    Vec3 v{1, 2, 3};
    v[1] = 5;
    EXPECT_EQ(v, (Vec3{1, 5, 3}));
    EXPECT_EQ(v[2], 3);
    // {1, 5, 3} becomes {2, 6, 4} here and {4, 12, 8} after the doubling.
    v += Vec3{1, 1, 1};
    v *= 2;
    EXPECT_EQ(v, (Vec3{4, 12, 8}));
    EXPECT_NE(v, -v);
    EXPECT_EQ((Vec2{1, 2} * 2 - Vec2{1, 1}), (Vec2{1, 3}));
    EXPECT_NE((Vec2{1, 2}), (Vec2{2, 1}));
}

// ---- Rotations -----------------------------------------------------------

// The signs every scene file relies on, and the order roll, pitch, yaw.
TEST(MathQuat, EulerSignsAndOrder) {
    struct Case { const char* what; Vec3 euler, direction, expected; };
    // The combined cases tell the orders apart. For roll then yaw, right rolls to up and the yaw
    // leaves up alone; with yaw first, right would turn to back and the roll would leave it there.
    // Likewise pitch then yaw takes forward to down, where the other order would give right.
    const Case cases[] = {
        {"yaw turns forward to right", {0, 90, 0}, Vec3::forward(), Vec3::right()},
        {"yaw turns right to back", {0, 90, 0}, Vec3::right(), Vec3::back()},
        {"pitch turns forward down", {90, 0, 0}, Vec3::forward(), Vec3::down()},
        {"pitch turns up to forward", {90, 0, 0}, Vec3::up(), Vec3::forward()},
        {"roll turns right to up", {0, 0, 90}, Vec3::right(), Vec3::up()},
        {"negative yaw turns forward to left", {0, -90, 0}, Vec3::forward(), Vec3::left()},
        {"roll then yaw", {0, 90, 90}, Vec3::right(), Vec3::up()},
        {"pitch then yaw", {90, 90, 0}, Vec3::forward(), Vec3::down()},
        {"roll then pitch", {90, 0, 90}, Vec3::right(), Vec3::forward()},
        {"half yaw", {0, 45, 0}, Vec3::forward(), normalize(Vec3{1, 0, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(fromEuler(c.euler) * c.direction, c.expected);
    }
    // Read from the right: roll about forward, then pitch about right, then yaw about up. The
    // three different angles would expose a swapped factor.
    expectSameRotation(fromEuler({30, 40, 50}),
                       angleAxis(40, Vec3::up()) * angleAxis(30, Vec3::right()) * angleAxis(50, Vec3::forward()));
}

TEST(MathQuat, CompositionAppliesTheRightHandSideFirst) {
    const Quat yaw = angleAxis(90, Vec3::up());
    const Quat pitch = angleAxis(90, Vec3::right());
    expectNear((yaw * pitch) * Vec3::forward(), yaw * (pitch * Vec3::forward()));
    // Pitch acts first and turns forward to down, which the yaw about up cannot move. In the
    // swapped product below, yaw gives right, which the pitch about right cannot move.
    expectNear((yaw * pitch) * Vec3::forward(), Vec3::down());
    expectNear((pitch * yaw) * Vec3::forward(), Vec3::right());
    expectSameRotation(inverse(yaw) * yaw, Quat::identity());
}

TEST(MathQuat, EulerReadsBackInZeroTo360) {
    struct Case { Vec3 written, read; };
    // Plain angles come back modulo 360, as 765 - 720 = 45. At +90 of pitch only yaw minus roll is
    // left of the two, so 30 and 20 read as 10; at -90 it is their sum, 50. A pitch of 120 reads
    // as 180 - 120 = 60 with yaw and roll both turned by 180.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, 765, 0}, {0, 45, 0}},
        {{-89, 179, -179}, {271, 179, 181}},
        {{89.9f, 30, 20}, {89.9f, 30, 20}},
        // Pitch beyond ±90 decomposes into a turned-around yaw and roll.
        {{120, 0, 0}, {60, 180, 180}},
        // At ±90 of pitch all of the turn reads as yaw and roll reads 0.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{-90, 0, 0}, {270, 0, 0}},
        {{270, 0, 0}, {270, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "written " << c.written);
        const Quat q = fromEuler(c.written);
        const Vec3 read = toEuler(q);
        expectEulerReads(read, c.read);
        // The angles may differ from those written, but the rotation they rebuild may not.
        expectSameRotation(fromEuler(read), q);
    }
}

// Near ±90 of pitch yaw and roll are ill-conditioned one by one, but
// together they must still rebuild the same rotation.
TEST(MathQuat, EulerReadingRebuildsTheRotationEverywhere) {
    // The pitches sit on both poles, a thousandth of a degree beside them, and past them. With 33
    // yaws and 33 rolls each that makes 13068 combinations. The step of 22.5 is exact in a float,
    // so both loops do reach 360.
    const float pitches[] = {-90, -89.999f, -89.99f, -60, 0, 33, 89.9f, 89.99f, 89.999f, 90, 135, -200};
    for (float pitch : pitches) {
        for (float yaw = -360; yaw <= 360; yaw += 22.5f) {
            for (float roll = -360; roll <= 360; roll += 22.5f) {
                SCOPED_TRACE(testing::Message() << "written (" << pitch << ", " << yaw << ", " << roll << ")");
                const Quat q = fromEuler({pitch, yaw, roll});
                const Vec3 read = toEuler(q);
                // A fatal check, so the first bad combination ends the test instead of filling the
                // log with thousands of failures.
                for (int i = 0; i < 3; ++i) ASSERT_TRUE(read[i] >= 0 && read[i] < 360) << read;
                ASSERT_LT(angleBetween(fromEuler(read), q), kAngleTolerance) << read;
            }
        }
    }
}

TEST(MathQuat, LookRotationEdgeCases) {
    struct Case { const char* what; Vec3 forward, up; };
    // Neither vector needs unit length. In the last four cases the up hint is zero or runs along
    // the view direction, so it cannot settle the turn about that direction.
    const Case cases[] = {
        {"straight ahead", Vec3::forward(), Vec3::up()},
        {"to the right", Vec3::right(), Vec3::up()},
        {"behind", {0, 0, -3}, Vec3::up()},
        {"diagonal", {1, 1, 1}, Vec3::up()},
        {"slanted up hint", Vec3::forward(), {0, 1, 1}},
        {"long up hint", {1, 0, 1}, {0, 7, 0}},
        {"straight up", Vec3::up(), Vec3::up()},
        {"straight down", {0, -5, 0}, Vec3::up()},
        {"along a sideways up", Vec3::right(), Vec3::left()},
        {"zero up hint", Vec3::right(), Vec3::zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Quat q = lookRotation(c.forward, c.up);
        expectUnitAndFinite(q);
        // Forward must be met in each case; the hint decides only the turn around it.
        expectNear(q * Vec3::forward(), normalize(c.forward));
        const Vec3 hint = normalize(c.up);
        // The cross product of two unit vectors has the sine of their angle as its length. Near
        // zero the hint gives no sideways direction, and a zero hint lands here too, so up is then
        // left unchecked apart from the quaternion being a unit one.
        if (length(cross(hint, normalize(c.forward))) > 1e-3f) {
            // Up is the hint with its forward part taken away.
            expectNear(q * Vec3::up(), normalize(projectOnPlane(hint, normalize(c.forward))));
        }
    }
    EXPECT_EQ(lookRotation(Vec3::zero()), Quat::identity());
    expectSameRotation(lookRotation(Vec3::right()), fromEuler({0, 90, 0}));
    // Looking straight down is settled as a plain pitch of 90 with no yaw or roll.
    expectSameRotation(lookRotation(Vec3::down()), fromEuler({90, 0, 0}));
}

TEST(MathQuat, FromToRotationEdgeCases) {
    struct Case { const char* what; Vec3 from, to; };
    // For opposite vectors the cross product vanishes and gives no axis, although any
    // perpendicular axis would do for the half turn. The cases along each main axis and the
    // diagonal catch a fixed helper axis that happens to be parallel to the input.
    const Case cases[] = {
        {"quarter turn", Vec3::forward(), Vec3::right()},
        {"unnormalised", {0, 0, 4}, {0, 2, 2}},
        {"parallel", {1, 2, 3}, {2, 4, 6}},
        {"opposite along forward", Vec3::forward(), Vec3::back()},
        {"opposite along right", Vec3::right(), {-3, 0, 0}},
        {"opposite along up", Vec3::up(), Vec3::down()},
        {"opposite diagonal", {1, 1, 1}, {-1, -1, -1}},
        {"nearly opposite", Vec3::forward(), normalize(Vec3{1e-4f, 0, -1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Quat q = fromToRotation(c.from, c.to);
        expectUnitAndFinite(q);
        // The last pair is only about 1e-4 short of opposite, right at the default tolerance, so
        // the wider bound lets it be handled as a full half turn.
        expectNear(q * normalize(c.from), normalize(c.to), 1e-3f);
        // Shortest arc: it turns no further than the angle between the two.
        EXPECT_NEAR(angleBetween(Quat::identity(), q), angleBetween(c.from, c.to), kAngleTolerance);
    }
    // A zero vector has no direction to turn from or to, so the result is exactly the identity.
    EXPECT_EQ(fromToRotation(Vec3::zero(), Vec3::up()), Quat::identity());
    EXPECT_EQ(fromToRotation(Vec3::up(), Vec3::zero()), Quat::identity());
}

TEST(MathQuat, SlerpEndpointsClampAndShortestPath) {
    const Quat a = fromEuler({10, 20, 30});
    const Quat b = fromEuler({-40, 100, 5});
    expectSameRotation(slerp(a, b, 0), a);
    expectSameRotation(slerp(a, b, 1), b);
    // t is clamped as in lerp: -2 stays at the start and 3 stays at the end.
    expectSameRotation(slerp(a, b, -2), a);
    expectSameRotation(slerp(a, b, 3), b);

    struct Case { const char* what; Quat from, to; float t; Quat expected; };
    const Quat yaw90 = angleAxis(90, Vec3::up());
    // The same rotation with the opposite sign. Without flipping one end, slerp would go the long
    // way round and be at -135 degrees of yaw halfway, not at 45.
    const Quat negatedYaw90{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
    // In the last case the ends are 0.01 degrees apart, where the sine that slerp usually divides
    // by is close to zero; the result must still be finite and of unit length.
    const Case cases[] = {
        {"half a quarter turn", Quat::identity(), yaw90, 0.5f, angleAxis(45, Vec3::up())},
        {"the same turn with its sign flipped", Quat::identity(), negatedYaw90, 0.5f, angleAxis(45, Vec3::up())},
        {"across 0", fromEuler({0, 350, 0}), fromEuler({0, 10, 0}), 0.5f, Quat::identity()},
        {"almost equal", yaw90, angleAxis(90.01f, Vec3::up()), 0.5f, angleAxis(90.005f, Vec3::up())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Quat q = slerp(c.from, c.to, c.t);
        expectUnitAndFinite(q);
        expectSameRotation(q, c.expected);
    }
}

TEST(MathQuat, RotateTowardsStepsAndLandsExactly) {
    const Quat from = Quat::identity();
    const Quat to = fromEuler({0, 90, 0});
    EXPECT_NEAR(angleBetween(from, rotateTowards(from, to, 30)), 30, kAngleTolerance);
    EXPECT_NEAR(angleBetween(rotateTowards(from, to, 30), to), 60, kAngleTolerance);
    // Exact equality: once the step covers the angle left, the target itself comes back, so a
    // caller may test for arrival with ==.
    EXPECT_EQ(rotateTowards(from, to, 90), to);
    EXPECT_EQ(rotateTowards(from, to, 1000), to);
    EXPECT_EQ(rotateTowards(to, to, 0), to);
}

TEST(MathQuat, AngleAxisRoundTrips) {
    struct Case { float degrees; Vec3 axis; };
    // The 250 degree turn must read back as 250 about the same axis, not as 110 about the opposite
    // one. The axis (0, 0, -2) is normalized on the way in and reads back with length 1.
    const Case cases[] = {{30, Vec3::up()}, {170, normalize(Vec3{1, 2, 3})}, {250, Vec3::right()}, {90, {0, 0, -2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " about " << c.axis);
        float degrees = 0;
        Vec3 axis;
        toAngleAxis(angleAxis(c.degrees, c.axis), degrees, axis);
        EXPECT_NEAR(degrees, c.degrees, kAngleTolerance);
        expectNear(axis, normalize(c.axis));
    }
    // Starts at -1 so that the 0 checked below must have been written by the call.
    float degrees = -1;
    Vec3 axis;
    toAngleAxis(Quat::identity(), degrees, axis);
    EXPECT_EQ(degrees, 0);
    // The identity has no axis of its own, yet callers still get one of unit length.
    EXPECT_EQ(length(axis), 1);
    // The angle between rotations is the shortest one, 360 - 250 = 110, unlike the angle that
    // toAngleAxis reads back.
    EXPECT_NEAR(angleBetween(Quat::identity(), angleAxis(250, Vec3::up())), 110, kAngleTolerance);
    EXPECT_EQ(angleAxis(45, Vec3::zero()), Quat::identity());
}

// ---- Matrices ------------------------------------------------------------

void expectNearIdentity(const Mat4& a) {
    const Mat4 identity = Mat4::identity();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], identity.m[i], kTolerance) << "element " << i;
}

TEST(MathMat4, InverseOfTrsUndoesIt) {
    struct Case { Vec3 t; Vec3 euler; Vec3 s; };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
        {{-5, 0.5f, 12}, {30, -45, 60}, {2, 0.5f, 3}},
        {{100, -20, 7}, {89, 10, -170}, {0.1f, 0.1f, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " euler " << c.euler << " s " << c.s);
        const Quat r = fromEuler(c.euler);
        const Mat4 m = trs(c.t, r, c.s);
        // Both orders are checked, with uneven scales among the cases, so the inverse must hold on
        // either side.
        expectNearIdentity(inverse(m) * m);
        expectNearIdentity(m * inverse(m));
        // Scale, then rotate, then move.
        const Vec3 p{0.3f, -1.2f, 2};
        expectNear(transformPoint(m, p), c.t + r * scale(c.s, p));
        // A vector is a direction with extent: it is scaled and rotated, but the translation of
        // the matrix leaves it alone, unlike the point above.
        expectNear(transformVector(m, p), r * scale(c.s, p));
    }
}

TEST(MathMat4, ProductsMatchQuaternionComposition) {
    const Quat a = fromEuler({10, 20, 30});
    const Quat b = fromEuler({-50, 5, 70});
    // Matrices and quaternions must multiply in the same order, so code may combine turns in
    // either form and convert later.
    const Mat4 product = rotation(a) * rotation(b);
    const Mat4 composed = rotation(a * b);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], composed.m[i], kTolerance) << "element " << i;
}

TEST(MathMat4, SingularMatrixInvertsToZero) {
    // A scale of 0 on y makes the determinant 0. The inverse then comes back as all zeros, so a
    // caller can recognise it and no division yields infinities.
    const Mat4 flat = inverse(scaling({1, 0, 1}));
    for (float v : flat.m) EXPECT_EQ(v, 0.0f);
}

TEST(MathMat4, ViewBringsWorldPointsIntoCameraSpace) {
    const Vec3 eye{3, 2, -4};
    const Quat look = fromEuler({20, 60, 0});
    const Mat4 view = lookAtView(eye, look);
    expectNear(transformPoint(view, eye), Vec3::zero());
    // Ahead of the camera is positive z in its own space: a point 5 units along the view lands at
    // (0, 0, 5).
    expectNear(transformPoint(view, eye + look * Vec3::forward() * 5), {0, 0, 5});
    expectNear(transformPoint(view, eye + look * Vec3::right()), Vec3::right());
    // The view matrix is the inverse of the camera's own placement at unit scale.
    expectNearIdentity(view * trs(eye, look, Vec3::one()));
}

TEST(MathMat4, PerspectiveMapsTheViewToClipSpace) {
    const float fovY = 60;
    const float aspect = 2;
    const float near = 0.5f;
    const float far = 100;
    const Mat4 projection = perspective(fovY, aspect, near, far);
    // Half the visible height at distance 10: 10 * tan(30°) is about 5.77. Times the aspect of 2,
    // the half width is about 11.55, and these points must land on the edges at 1.
    const float halfHeightAt10 = 10 * std::tan(fovY * 0.5f * kDeg2Rad);

    struct Case { const char* what; Vec3 view, ndc; };
    // transformPoint has to divide by w for these to hold. Depth runs from -1 at the near plane to
    // 1 at the far plane. The edge cases take their z from the point straight ahead, so depth must
    // not depend on x or y.
    const Case cases[] = {
        {"straight ahead at the near plane", {0, 0, near}, {0, 0, -1}},
        {"straight ahead at the far plane", {0, 0, far}, {0, 0, 1}},
        {"top edge", {0, halfHeightAt10, 10}, {0, 1, transformPoint(projection, {0, 0, 10}).z}},
        {"right edge", {halfHeightAt10 * aspect, 0, 10}, {1, 0, transformPoint(projection, {0, 0, 10}).z}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(transformPoint(projection, c.view), c.ndc);
    }
    const Vec3 ahead = transformPoint(projection, {0, 0, 10});
    EXPECT_EQ(ahead.x, 0);
    EXPECT_EQ(ahead.y, 0);
    EXPECT_GT(ahead.z, -1);
    EXPECT_LT(ahead.z, 1);
    // w carries the distance ahead, so things behind the camera have w < 0.
    EXPECT_LT((projection * Vec4{0, 0, -1, 1}).w, 0);
}

// ---- Small values --------------------------------------------------------

TEST(MathRectColor, RectContainsIsHalfOpen) {
    // Position (10, 20) and size (30, 40), so it ends at x = 40 and y = 60.
    const Rect r{10, 20, 30, 40};
    struct Case { Vec2 p; bool inside; };
    // The low edges belong to the rectangle and the high edges do not, so two rectangles side by
    // side never both claim a point on their common edge.
    const Case cases[] = {
        {{10, 20}, true}, {{25, 40}, true}, {{39.9f, 59.9f}, true},
        {{40, 30}, false}, {{20, 60}, false}, {{9.9f, 30}, false}, {{20, 19.9f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p.x << ", " << c.p.y << ")");
        EXPECT_EQ(r.contains(c.p), c.inside);
    }
    EXPECT_EQ(r.center(), (Vec2{25, 40}));
    EXPECT_EQ(r.xMax(), 40);
    EXPECT_EQ(r.yMax(), 60);
}

TEST(MathRectColor, ColorDefaultsAndLerp) {
    EXPECT_EQ(Color{}, Color::white());
    // Black and white are both opaque, so alpha stays 1 while the other channels meet at 0.5.
    EXPECT_EQ(lerp(Color::black(), Color::white(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(lerp(Color::clear(), Color::white(), 2), Color::white());
}

}  // namespace
