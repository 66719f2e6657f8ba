#pragma once
// The engine's own small value types, so that game code never sees a maths
// library. Metres, y up, z forward, x right; angles in degrees.
// Rotations are the usual angle-axis ones about +x, +y, +z: a positive yaw
// turns forward towards right, a positive pitch turns forward down and a
// positive roll turns right towards up. Euler angles apply roll (z) first,
// then pitch (x), then yaw (y).
//
// Equality (==) is exact, component by component. Results of arithmetic are
// compared through distance() or angleBetween() with a tolerance instead.
#include <cmath>
#include <limits>

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

// ---- Scalars -------------------------------------------------------------

inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clampf(v, 0.0f, 1.0f); }
inline int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float lerpf(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// Shortest signed difference b - a, in -180..180.
float deltaAngle(float a, float b);
// Degrees, the shorter way round. The result continues from a and is not
// wrapped: lerpAngle(350, 10, 1) is 370.
float lerpAngle(float a, float b, float t);
// Steps by at most maxDelta and lands exactly on target; a negative maxDelta
// moves away.
float moveTowards(float current, float target, float maxDelta);

// ---- Vec2 ----------------------------------------------------------------

struct Vec2 {
    float x = 0, y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator-(Vec2 v) { return {-v.x, -v.y}; }
inline Vec2 operator*(Vec2 v, float s) { return {v.x * s, v.y * s}; }
inline Vec2 operator*(float s, Vec2 v) { return v * s; }
inline Vec2 operator/(Vec2 v, float s) { return {v.x / s, v.y / s}; }
inline Vec2& operator+=(Vec2& a, Vec2 b) { return a = a + b; }
inline Vec2& operator-=(Vec2& a, Vec2 b) { return a = a - b; }
inline Vec2& operator*=(Vec2& v, float s) { return v = v * s; }
inline Vec2& operator/=(Vec2& v, float s) { return v = v / s; }
inline bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }

// ---- Vec3 ----------------------------------------------------------------

// There is deliberately no Vec3 * Vec3: say scale() or dot() or cross().
struct Vec3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    // 0 is x, 1 is y, anything else z: callers check indices at the boundary.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 v) { return {-v.x, -v.y, -v.z}; }
inline Vec3 operator*(Vec3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
inline Vec3 operator*(float s, Vec3 v) { return v * s; }
inline Vec3 operator/(Vec3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
inline Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
inline Vec3& operator-=(Vec3& a, Vec3 b) { return a = a - b; }
inline Vec3& operator*=(Vec3& v, float s) { return v = v * s; }
inline Vec3& operator/=(Vec3& v, float s) { return v = v / s; }
inline bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float lengthSquared(Vec3 v) { return dot(v, v); }
inline float length(Vec3 v) { return std::sqrt(lengthSquared(v)); }
inline float distance(Vec3 a, Vec3 b) { return length(b - a); }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clamp01(t); }
inline Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vec3 minv(Vec3 a, Vec3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
inline Vec3 maxv(Vec3 a, Vec3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }

// A vector shorter than 1e-5 has no reliable direction and stays zero.
Vec3 normalize(Vec3 v);
// Degrees 0..180; 0 when either vector is zero.
float angleBetween(Vec3 a, Vec3 b);
// Zero when onNormal (or planeNormal) is zero.
Vec3 project(Vec3 v, Vec3 onNormal);
Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal);
// Steps by at most maxDistance and lands exactly on target.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance);
Vec3 clampLength(Vec3 v, float maxLength);

// ---- Vec4 ----------------------------------------------------------------

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

inline Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vec4 operator-(Vec4 v) { return {-v.x, -v.y, -v.z, -v.w}; }
inline Vec4 operator*(Vec4 v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
inline Vec4 operator*(float s, Vec4 v) { return v * s; }
inline Vec4 operator/(Vec4 v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
inline bool operator==(Vec4 a, Vec4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// ---- Color ---------------------------------------------------------------

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

inline bool operator==(Color p, Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; }
inline Color lerp(Color p, Color q, float t) {
    t = clamp01(t);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// ---- Rect ----------------------------------------------------------------

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open, so that rects sharing an edge never both contain a point.
    bool contains(Vec2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
};

inline bool operator==(const Rect& p, const Rect& q) {
    return p.x == q.x && p.y == q.y && p.width == q.width && p.height == q.height;
}

// ---- Quat ----------------------------------------------------------------

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
};

// (a * b) applies b first, then a.
inline Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Rotates v by a unit quaternion.
inline Vec3 operator*(Quat q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}
inline bool operator==(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
inline float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat inverse(Quat q);
// A zero quaternion becomes the identity.
Quat normalize(Quat q);
Quat angleAxis(float degrees, Vec3 axis);
// q = yaw * pitch * roll.
Quat fromEuler(Vec3 degrees);
// Pitch in -90..90 before wrapping, roll 0 at a pitch of ±90, then every
// element wrapped into [0, 360).
Vec3 toEuler(Quat q);
// Forward onto `forward`, up as close to `up` as possible. A zero forward
// gives the identity; a forward along `up` pitches straight up or down.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
// Shortest arc; opposite vectors turn 180° about some perpendicular axis.
Quat fromToRotation(Vec3 from, Vec3 to);
// t clamped to 0..1, always the shorter way round.
Quat slerp(Quat a, Quat b, float t);
// Lands exactly on `to` once it is within maxDegrees.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
// Degrees 0..180 between the two orientations.
float angleBetween(Quat a, Quat b);
// Degrees 0..360 about a unit axis; the identity gives 0 about +x.
void toAngleAxis(Quat q, float& degrees, Vec3& axis);

// ---- Mat4 ----------------------------------------------------------------

// Column-major: m[column * 4 + row]. Starts as the identity.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Mat4 identity() { return {}; }
};

Mat4 operator*(const Mat4& a, const Mat4& b);
Vec4 operator*(const Mat4& a, Vec4 v);

Mat4 translation(Vec3 t);
Mat4 rotation(Quat r);
Mat4 scaling(Vec3 s);
// Scale first, then rotate, then translate.
Mat4 trs(Vec3 t, Quat r, Vec3 s);
// A singular matrix gives the zero matrix rather than spreading NaN.
Mat4 inverse(const Mat4& a);
// A point (w = 1), divided through by the resulting w when it is not 0.
Vec3 transformPoint(const Mat4& a, Vec3 p);
// A direction (w = 0): no translation.
Vec3 transformVector(const Mat4& a, Vec3 v);
// View space looks down +z with y up and x right; clip depth runs -1 (near)
// to 1 (far). The camera checks fov, aspect and the planes before calling.
Mat4 perspective(float fovYDegrees, float aspect, float near, float far);
// World to view: the inverse of the camera's unscaled pose.
Mat4 lookAtView(Vec3 eye, Quat cameraRotation);

// Scene fields read and write these as packed float arrays.
static_assert(sizeof(Vec2) == 2 * sizeof(float));
static_assert(sizeof(Vec3) == 3 * sizeof(float));
static_assert(sizeof(Vec4) == 4 * sizeof(float));
static_assert(sizeof(Color) == 4 * sizeof(float));
static_assert(sizeof(Rect) == 4 * sizeof(float));
static_assert(sizeof(Quat) == 4 * sizeof(float));
