/*
 * Implements the angle, vector, quaternion and matrix operations behind the math header. Vectors
 * too short to have a direction normalize to zero, and the rotation builders test for that zero
 * and fall back to identity. Matrices are stored by column, element (row, col) at m[col * 4 +
 * row], and multiply column vectors, so the rightmost factor applies first. Euler angles follow
 * one order, roll, then pitch, then yaw, which fromEuler and toEuler must share. The functions
 * keep no state between calls.
 */
#include "platform/core/Math.h"

#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

namespace {

// Below this length a vector's direction is rounding noise.
constexpr float kMinDirectionLength = 1e-5f;
// For comparing with lengthSquared, which saves the square root.
constexpr float kMinDirectionLengthSquared = kMinDirectionLength * kMinDirectionLength;
// Within about 0.006° of ±90° of pitch, roll and yaw turn about the same
// axis and all of the turn reads as yaw. Rotations built in floats at
// exactly ±90° land far inside this (cosine about 2e-7).
constexpr float kGimbalCosine = 1e-4f;
// Unit vectors this close to opposite have no reliable shortest arc.
constexpr float kOppositeDot = -0.999999f;
// Quaternions this close together slerp as a straight line.
constexpr float kNearlyParallelDot = 0.9995f;

// Brings an angle into [0, 360). fmod keeps the sign of its input, so -90 stays -90 and needs the
// added turn to become 270.
float wrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // A tiny negative angle rounds up to 360 itself; -0 reads as 0.
    if (wrapped >= 360.0f || wrapped == 0.0f) wrapped = 0.0f;
    return wrapped;
}

// A `v` along the right axis gives a cross product near zero; it cannot then also lie along up, so
// the second choice works. `v` must not be zero.
Vec3 anyPerpendicular(Vec3 v) {
    const Vec3 c = cross(v, Vec3::right());
    return lengthSquared(c) > kMinDirectionLengthSquared ? normalize(c) : normalize(cross(v, Vec3::up()));
}

// Columns are where right, up and forward go; they must be orthonormal.
Quat fromBasis(Vec3 right, Vec3 up, Vec3 forward) {
    // The trace equals 4w² - 1, so a positive one means w is above one half and safe to divide by.
    // Otherwise the largest diagonal entry picks the largest of x, y and z as the divisor. A half
    // turn about up has the diagonal -1, 1, -1: the trace is -1, the up branch gets s = 4, and the
    // result is (0, 1, 0, 0).
    const float trace = right.x + up.y + forward.z;
    Quat q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(up.z - forward.y) / s, (forward.x - right.z) / s, (right.y - up.x) / s, 0.25f * s};
    } else if (right.x > up.y && right.x > forward.z) {
        const float s = std::sqrt(1.0f + right.x - up.y - forward.z) * 2.0f;
        q = {0.25f * s, (up.x + right.y) / s, (forward.x + right.z) / s, (up.z - forward.y) / s};
    } else if (up.y > forward.z) {
        const float s = std::sqrt(1.0f + up.y - right.x - forward.z) * 2.0f;
        q = {(up.x + right.y) / s, 0.25f * s, (forward.y + up.z) / s, (forward.x - right.z) / s};
    } else {
        const float s = std::sqrt(1.0f + forward.z - right.x - up.y) * 2.0f;
        q = {(forward.x + right.z) / s, (forward.y + up.z) / s, 0.25f * s, (right.y - up.x) / s};
    }
    return normalize(q);
}

// glm also stores matrices by column, so both conversions copy the 16 floats straight across
// without transposing.
glm::mat4 toGlm(const Mat4& a) { return glm::make_mat4(a.m); }

Mat4 fromGlm(const glm::mat4& g) {
    Mat4 a;
    std::memcpy(a.m, glm::value_ptr(g), sizeof a.m);
    return a;
}

}  // namespace

// ---- Scalars -------------------------------------------------------------

float deltaAngle(float a, float b) {
    // The signed short way from a to b. From 350 to 10, fmod leaves -340 and the added turn gives
    // 20. An exact half turn keeps its sign, so both 180 and -180 can come back.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// The result is not wrapped: half way from 350 to 10 is 360, not 0.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
    // Returning the target itself avoids overshoot and rounding, so callers can compare with it
    // for arrival.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

// ---- Vec3 ----------------------------------------------------------------

Vec3 normalize(Vec3 v) {
    const float len = length(v);
    return len < kMinDirectionLength ? Vec3::zero() : v / len;
}

float angleBetween(Vec3 a, Vec3 b) {
    if (length(a) < kMinDirectionLength || length(b) < kMinDirectionLength) return 0.0f;
    // atan2 stays accurate near 0 and 180, where acos of the dot does not.
    return std::atan2(length(cross(a, b)), dot(a, b)) * kRad2Deg;
}

Vec3 project(Vec3 v, Vec3 onNormal) {
    const float normalSquared = lengthSquared(onNormal);
    if (normalSquared < kMinDirectionLengthSquared) return Vec3::zero();
    // Dividing by the squared length lets `onNormal` have another length than 1: (3, 4, 0) onto
    // (2, 0, 0) is 2 * 6 / 4 = 3 along x.
    return onNormal * (dot(v, onNormal) / normalSquared);
}

// A normal too short to have a direction projects to zero, so `v` comes back unchanged.
Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal) { return v - project(v, planeNormal); }

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 toTarget = target - current;
    const float dist = length(toTarget);
    // The zero test matters when maxDistance is negative: without it, equal points would divide 0
    // by 0.
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + toTarget * (maxDistance / dist);
}

Vec3 clampLength(Vec3 v, float maxLength) {
    const float len = length(v);
    return len > maxLength ? v * (maxLength / len) : v;
}

// ---- Quat ----------------------------------------------------------------

Quat inverse(Quat q) {
    // Dividing the conjugate by the squared norm inverts quaternions that are not of unit length
    // too.
    const float normSquared = dot(q, q);
    if (normSquared == 0.0f) return Quat::identity();
    return {-q.x / normSquared, -q.y / normSquared, -q.z / normSquared, q.w / normSquared};
}

Quat normalize(Quat q) {
    const float norm = std::sqrt(dot(q, q));
    if (norm == 0.0f) return Quat::identity();
    return {q.x / norm, q.y / norm, q.z / norm, q.w / norm};
}

Quat angleAxis(float degrees, Vec3 axis) {
    const Vec3 unit = normalize(axis);
    if (unit == Vec3::zero()) return Quat::identity();
    // A unit quaternion holds half the angle: 90° about up is about (0, 0.707, 0, 0.707).
    const float half = degrees * kDeg2Rad * 0.5f;
    const Vec3 v = unit * std::sin(half);
    return {v.x, v.y, v.z, std::cos(half)};
}

Quat fromEuler(Vec3 degrees) {
    return angleAxis(degrees.y, Vec3::up()) * angleAxis(degrees.x, Vec3::right()) *
           angleAxis(degrees.z, Vec3::forward());
}

Vec3 toEuler(Quat q) {
    q = normalize(q);
    // Entries of the rotation matrix yaw * pitch * roll, row then column.
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m01 = 2.0f * (q.x * q.y - q.w * q.z);
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    const float m21 = 2.0f * (q.y * q.z + q.w * q.x);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    // A square root is never negative, so pitch stays within ±90° before wrapping, and -30 is
    // returned as 330. A pitch of 120 therefore comes back as 60 with yaw and roll turned by 180:
    // the same rotation, but other numbers than fromEuler was given.
    const float cosPitch = std::sqrt(m10 * m10 + m11 * m11);

    const float pitch = cosPitch > kGimbalCosine ? std::atan2(-m12, cosPitch) : (m12 < 0.0f ? kPi : -kPi) * 0.5f;
    // Straight up or down the matrix is yaw * pitch alone and roll reads 0.
    const float yaw = cosPitch > kGimbalCosine ? std::atan2(m02, m22) : std::atan2(-m20, m00);
    // Roll from what is left once the yaw is undone: near the gimbal the
    // yaw is shaky, and this keeps yaw and roll together exact.
    const float cy = std::cos(yaw);
    const float sy = std::sin(yaw);
    const float roll = cosPitch > kGimbalCosine ? std::atan2(sy * m21 - cy * m01, cy * m00 - sy * m20) : 0.0f;
    return {wrapDegrees(pitch * kRad2Deg), wrapDegrees(yaw * kRad2Deg), wrapDegrees(roll * kRad2Deg)};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = normalize(forward);
    if (f == Vec3::zero()) return Quat::identity();
    const Vec3 r = normalize(cross(up, f));
    // Forward runs along `up`, or `up` is zero, so no right axis can be found; the shortest turn
    // onto forward is used and `up` has no say.
    if (r == Vec3::zero()) return fromToRotation(Vec3::forward(), f);
    // The up axis is rebuilt from the other two, so the `up` passed in need not be perpendicular
    // to forward.
    return fromBasis(r, cross(f, r), f);
}

Quat fromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = normalize(from);
    const Vec3 b = normalize(to);
    if (a == Vec3::zero() || b == Vec3::zero()) return Quat::identity();
    const float d = dot(a, b);
    // For opposite vectors the cross product and 1 + d both approach zero, leaving nothing to
    // normalize. Each perpendicular axis is then an equally short half turn.
    if (d < kOppositeDot) return angleAxis(180.0f, anyPerpendicular(a));
    // Half-way quaternion: axis a x b, angle acos(d), without a trig call.
    const Vec3 c = cross(a, b);
    return normalize(Quat{c.x, c.y, c.z, 1.0f + d});
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    // q and -q are the same rotation; flipping one makes the path take the shorter way round.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Outside this branch the plain weights stand, since sinTheta near zero would spoil the
    // division. For rotations 90° apart, d is about 0.707 and theta 45°, so t = 0.5 weighs both by
    // about 0.541.
    if (d < kNearlyParallelDot) {
        const float theta = std::acos(d);
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return normalize(Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = angleBetween(from, to);
    if (angle <= maxDegrees) return to;
    // The angle is above maxDegrees here, so with a limit of 0 or more it cannot be zero. 90°
    // apart with a limit of 30 gives t = 1/3.
    return slerp(from, to, maxDegrees / angle);
}

float angleBetween(Quat a, Quat b) {
    const Quat r = inverse(a) * b;
    const float sinHalf = length(Vec3{r.x, r.y, r.z});
    // fabs treats q and -q alike and keeps the result within 0 to 180.
    return 2.0f * std::atan2(sinHalf, std::fabs(r.w)) * kRad2Deg;
}

void toAngleAxis(Quat q, float& degrees, Vec3& axis) {
    q = normalize(q);
    const Vec3 v{q.x, q.y, q.z};
    const float sinHalf = length(v);
    // With almost no turn there is no axis to recover, so right stands in as a valid unit axis.
    if (sinHalf < kMinDirectionLength) {
        degrees = 0.0f;
        axis = Vec3::right();
        return;
    }
    // The sign of w is kept here, unlike in angleBetween, so the angle can exceed 180: (0, 0.707,
    // 0, -0.707) reads as 270° about up.
    degrees = 2.0f * std::atan2(sinHalf, q.w) * kRad2Deg;
    axis = v / sinHalf;
}

// ---- Mat4 ----------------------------------------------------------------

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            out.m[col * 4 + row] = sum;
        }
    }
    return out;
}

Vec4 operator*(const Mat4& a, Vec4 v) {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < 4; ++k) out[row] += a.m[k * 4 + row] * in[k];
    }
    return {out[0], out[1], out[2], out[3]};
}

Mat4 translation(Vec3 t) {
    Mat4 a;
    a.m[12] = t.x;
    a.m[13] = t.y;
    a.m[14] = t.z;
    return a;
}

Mat4 rotation(Quat r) {
    // A quaternion of another length would otherwise bring scale into the matrix. Its columns are
    // the rotated axes.
    const Quat q = normalize(r);
    const Vec3 columns[3] = {q * Vec3::right(), q * Vec3::up(), q * Vec3::forward()};
    Mat4 a;
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) a.m[col * 4 + row] = columns[col][row];
    }
    return a;
}

Mat4 scaling(Vec3 s) {
    Mat4 a;
    a.m[0] = s.x;
    a.m[5] = s.y;
    a.m[10] = s.z;
    return a;
}

// Scale applies first, then rotation, then translation. With scale 2, a yaw of 90 and an offset of
// (0, 0, 5), the point (1, 0, 0) goes to (2, 0, 0), (0, 0, -2) and then (0, 0, 3).
Mat4 trs(Vec3 t, Quat r, Vec3 s) { return translation(t) * rotation(r) * scaling(s); }

Mat4 inverse(const Mat4& a) {
    const glm::mat4 g = toGlm(a);
    // A matrix that cannot be inverted yields all zeros, and transformPoint with that result gives
    // the origin. Only an exact zero is caught, not a determinant that is merely tiny.
    if (glm::determinant(g) == 0.0f) {
        Mat4 zero;
        for (float& v : zero.m) v = 0.0f;
        return zero;
    }
    return fromGlm(glm::inverse(g));
}

Vec3 transformPoint(const Mat4& a, Vec3 p) {
    const Vec4 h = a * Vec4{p.x, p.y, p.z, 1.0f};
    // Skips the perspective divide when w is 0, which would give infinities or NaN.
    const float w = h.w != 0.0f ? h.w : 1.0f;
    return {h.x / w, h.y / w, h.z / w};
}

Vec3 transformVector(const Mat4& a, Vec3 v) {
    // With w = 0 the translation column drops out, so directions turn and scale but do not move.
    const Vec4 h = a * Vec4{v.x, v.y, v.z, 0.0f};
    return {h.x, h.y, h.z};
}

Mat4 perspective(float fovYDegrees, float aspect, float near, float far) {
    const float focal = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    Mat4 a;
    a.m[0] = focal / aspect;
    a.m[5] = focal;
    // Depth: near maps to -1, far to 1; w carries the distance ahead.
    a.m[10] = (far + near) / (far - near);
    a.m[11] = 1.0f;
    // With near 1 and far 3, m[10] is 2 and this is -3: a depth of 1 gives (2 - 3) / 1 = -1, and 3
    // gives (6 - 3) / 3 = 1. near and far must differ.
    a.m[14] = -2.0f * far * near / (far - near);
    a.m[15] = 0.0f;
    return a;
}

Mat4 lookAtView(Vec3 eye, Quat cameraRotation) {
    // Undoes the camera's placement in reverse order: the eye moves to the origin first, then the
    // camera's turn is taken back. Swapping the factors would rotate about the world origin
    // instead.
    return rotation(inverse(cameraRotation)) * translation(-eye);
}
