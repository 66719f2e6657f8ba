/*
 * Simulates one car wheel per physics tick. The first tick finds the body and the skid marks and
 * searches the tyre curves for their peaks, which every later road force is measured against. Each
 * tick then casts the ground ray and either rolls on the ground or spins freely, and lays the skid
 * mark and poses the model from the result. On the ground the order matters: the contact fills the
 * compression and velocities, the suspension turns these into the normal force, and the road force
 * uses that load while it integrates the spin in sub-steps. Without a body the wheel does nothing.
 */
#include "vehicles/Wheel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "vehicles/Skidmarks.h"

namespace {
constexpr float kReferenceLoad = 4000.0f;   // newtons, for finding the curves' peaks
// Used as a slip ratio in one search and as radians in the other. The default lateral curve is
// shifted by about -0.0569 degrees at the reference load, and 0.001 radians is 0.0573 degrees, so
// the first sample lands just above zero. A clearly smaller step would start with a negative force
// and end that search at once with a peak of 0.
constexpr float kSearchStep = 0.001f;
// The peak search stops where 32-bit floats stop seeing the curve rise
// (a few hundred steps); the cap only guards against a curve that never flattens.
constexpr int kSearchCap = 100000;
constexpr float kNewtonsToKilo = 0.001f;
constexpr float kSlipToPercent = 100.0f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kSubStepSpin = 100.0f;      // rad/s of spin at which one sub-step suffices
constexpr float kSpinPerSubStep = 10.0f;    // one sub-step fewer per this much spin
constexpr float kSlipRatioFadeSpeed = 0.25f;  // 1 / 4 m/s
constexpr float kSlipAngleFadeSpeed = 0.5f;   // 1 / 2 m/s
constexpr float kLockedSlip = -0.8f;
constexpr float kSkidSlip = 0.2f;
constexpr float kFullCompressionShare = 2.0f;

// Steps x from one step while f keeps rising; the last x before it stopped.
template <class F>
int searchPeak(F f, float& peak) {
    float force = 0.0f;
    float x = kSearchStep;
    int steps = 0;
    for (; steps < kSearchCap; ++steps, x += kSearchStep) {
        // A first sample that is zero, negative or NaN fails the comparison, so the search ends
        // with no steps and a peak of 0, which CombinedForce takes as no force in that direction.
        const float next = f(x);
        if (force < next)
            force = next;
        else
            break;
    }
    // x is one step past the last rising sample on both ways out of the loop, by the break and by
    // the cap.
    peak = x - kSearchStep;
    return steps;
}
}  // namespace

std::vector<float> Wheel::defaultLateralCoefficients() {
    return {1.0f, -60.0f, 1688.0f, 4140.0f, 6.026f, 0.0f, -0.3589f, 1.0f, 0.0f, -0.006111f, -0.03244f,
            0.0f, 0.0f, 0.0f, 0.0f};
}

std::vector<float> Wheel::defaultLongitudinalCoefficients() {
    return {1.0f, -60.0f, 1588.0f, 0.0f, 229.0f, 0.0f, 0.0f, 0.0f, -10.0f, 0.0f, 0.0f};
}

void Wheel::describe(ClassBuilder<Wheel>& c) {
    c.field("radius", &Wheel::radius)
        .field("suspensionTravel", &Wheel::suspensionTravel)
        .field("damping", &Wheel::damping)
        .field("inertia", &Wheel::inertia)
        .field("grip", &Wheel::grip)
        .field("brakeFrictionTorque", &Wheel::brakeFrictionTorque)
        .field("handbrakeFrictionTorque", &Wheel::handbrakeFrictionTorque)
        .field("frictionTorque", &Wheel::frictionTorque)
        .field("maxSteeringAngle", &Wheel::maxSteeringAngle)
        .field("model", &Wheel::model)
        .field("massFraction", &Wheel::massFraction)
        .field("a", &Wheel::a)
        .field("b", &Wheel::b)
        .field("driveTorque", &Wheel::driveTorque)
        .field("driveFrictionTorque", &Wheel::driveFrictionTorque)
        .field("drivetrainInertia", &Wheel::drivetrainInertia)
        .field("brake", &Wheel::brake)
        .field("handbrake", &Wheel::handbrake)
        .field("steering", &Wheel::steering)
        .field("suspensionForceInput", &Wheel::suspensionForceInput)
        .field("angularVelocity", &Wheel::angularVelocity)
        .field("slipRatio", &Wheel::slipRatio)
        .field("slipVelo", &Wheel::slipVelo)
        .field("compression", &Wheel::compression)
        .field("fullCompressionSpringForce", &Wheel::fullCompressionSpringForce)
        .field("wheelVelo", &Wheel::wheelVelo)
        .field("localVelo", &Wheel::localVelo)
        .field("groundNormal", &Wheel::groundNormal)
        .field("rotation", &Wheel::rotation)
        .field("normalForce", &Wheel::normalForce)
        .field("suspensionForce", &Wheel::suspensionForce)
        .field("roadForce", &Wheel::roadForce)
        .field("up", &Wheel::up)
        .field("right", &Wheel::right)
        .field("forward", &Wheel::forward)
        .field("localRotation", &Wheel::localRotation)
        .field("inverseLocalRotation", &Wheel::inverseLocalRotation)
        .field("slipAngle", &Wheel::slipAngle)
        .field("lastSkid", &Wheel::lastSkid)
        .field("body", &Wheel::body)
        .field("maxSlip", &Wheel::maxSlip)
        .field("maxAngle", &Wheel::maxAngle)
        .field("oldAngle", &Wheel::oldAngle)
        .field("skid", &Wheel::skid)
        .op<&Wheel::InitSlipMaxima>("InitSlipMaxima")
        .op<&Wheel::CalcLongitudinalForce>("CalcLongitudinalForce")
        .op<&Wheel::CalcLateralForce>("CalcLateralForce");
}
REGISTER_COMPONENT(Wheel);

// ---------------------------------------------------------------- ticks

void Wheel::onFirstTick() {
    // The body is looked for among the parents, so the wheel object has to sit below the car's
    // rigid body.
    body = object().getInParent<RigidBody>();
    InitSlipMaxima();
    const std::vector<Skidmarks*> marks = World::get().findAllComponents<Skidmarks>();
    skid = marks.empty() ? nullptr : marks.front();
    // Twice the wheel's share of the weight, so the spring carries that share at half compression.
    // With 1000 kg, a share of 0.25 and gravity of 9.81 this is 4905 N, and compression 0.5 gives
    // the 2452.5 N needed.
    if (body) fullCompressionSpringForce = body->mass() * massFraction * kFullCompressionShare * length(Physics::gravity());
}

void Wheel::onPhysicsTick() {
    if (!body) return;
    const float dt = Clock::physicsStep();
    // Has to be set before findGround, which casts along it, and before SuspensionForce, which
    // pushes along it.
    up = object().up();
    GroundHit hit{};
    const bool onGround = findGround(hit);
    if (onGround)
        rollOnGround(hit);
    else
        spinInTheAir(dt);
    laySkidMark(hit, onGround);
    // Clamped only after the forces are applied: a hit closer than the radius gives the spring a
    // compression above 1 and so a stronger push, while the model is never posed beyond its
    // travel.
    compression = clamp01(compression);
    rotation += angularVelocity * dt;
    poseModel();
}

// Trigger volumes are not ground: the ray looks through them.
bool Wheel::findGround(GroundHit& hit) const {
    RayHit ray;
    // The ray ends where the tyre's lowest point is at full droop, so a hit at its very end means
    // compression 0.
    if (!Physics::raycast(object().position(), -up, ray, radius + suspensionTravel, LayerMask{}, QueryTriggers::Ignore))
        return false;
    hit = {ray.point, ray.normal, ray.distance};
    return true;
}

void Wheel::rollOnGround(const GroundHit& hit) {
    groundNormal = intoWheelAxes(hit.normal);
    // With radius 0.34 and travel 0.2, a hit at 0.44 gives 1 - 0.1 / 0.2 = 0.5. A wheel without
    // travel is either fully compressed or not at all, which avoids dividing by zero.
    compression = suspensionTravel != 0.0f ? 1.0f - (hit.distance - radius) / suspensionTravel
                                           : (hit.distance <= radius ? 1.0f : 0.0f);
    wheelVelo = body->velocityAt(object().position());
    localVelo = intoWheelAxes(wheelVelo);
    // SuspensionForce reads the localVelo, groundNormal and compression set above and stores
    // normalForce, the load RoadForce works with, so these two calls cannot change places.
    suspensionForce = SuspensionForce();
    roadForce = RoadForce();
    body->addForceAtPosition(suspensionForce + roadForce, object().position());
}

void Wheel::spinInTheAir(float dt) {
    compression = 0.0f;
    suspensionForce = Vec3::zero();
    roadForce = Vec3::zero();
    const float spinInertia = totalInertia();
    // Without any inertia the torques have no defined effect, so the spin is left as it was.
    if (spinInertia != 0.0f) {
        angularVelocity += driveTorque * dt / spinInertia;
        const float slowing = totalFrictionTorque() * dt / spinInertia;
        // Friction can stop the wheel but not turn it backwards. With inertia 2.2, torque 10 and a
        // step of 0.02 s it takes off 0.09 rad/s, so a spin of 0.05 becomes exactly 0.
        angularVelocity = std::fabs(angularVelocity) > slowing ? angularVelocity - sign(angularVelocity) * slowing : 0.0f;
    }
    slipRatio = 0.0f;
    slipVelo = 0.0f;
}

// Passing the last returned index back in links consecutive marks, and -1 starts a new strip after
// a gap. The strength counts from the threshold: a slip ratio of 0.5 lays a mark of 0.3.
void Wheel::laySkidMark(const GroundHit& hit, bool onGround) {
    Skidmarks* marks = skid.get();
    if (marks && onGround && std::fabs(slipRatio) > kSkidSlip)
        lastSkid = marks->AddSkidMark(hit.point, hit.normal, std::fabs(slipRatio) - kSkidSlip, lastSkid);
    else
        lastSkid = -1;
}

void Wheel::poseModel() {
    SceneObject* shown = model.get();
    if (!shown) return;
    // The model hangs a full travel below the wheel object at compression 0 and sits level with it
    // at 1.
    shown->setLocalPosition({0.0f, (compression - 1.0f) * suspensionTravel, 0.0f});
    // The spin angle grows without end; the pose only needs it modulo a turn.
    const float spinDegrees = std::fmod(rotation * kRadToDeg, 360.0f);
    shown->setLocalRotation(fromEuler({spinDegrees, maxSteeringAngle * steering, 0.0f}));
}

// The steering turn is undone first, then the wheel object's rotation.
Vec3 Wheel::intoWheelAxes(Vec3 world) const {
    return object().inverseTransformDirection(inverseLocalRotation * world);
}

// Refreshes the steered axes as well as the rotations. SlipRatio projects onto forward, so this
// has to run before it in every sub-step.
void Wheel::turnBySteering(float degrees) {
    localRotation = angleAxis(degrees, Vec3::up());
    inverseLocalRotation = inverse(localRotation);
    const Quat wheelRotation = object().rotation();
    forward = wheelRotation * (localRotation * Vec3::forward());
    right = wheelRotation * (localRotation * Vec3::right());
}

float Wheel::totalFrictionTorque() const {
    return brakeFrictionTorque * brake + handbrakeFrictionTorque * handbrake + frictionTorque + driveFrictionTorque;
}

// ---------------------------------------------------------------- model

void Wheel::InitSlipMaxima() {
    slipSearchSteps = searchPeak([this](float s) { return CalcLongitudinalForce(kReferenceLoad, s); }, maxSlip);
    angleSearchSteps = searchPeak([this](float s) { return CalcLateralForce(kReferenceLoad, s); }, maxAngle);
}

Vec3 Wheel::SuspensionForce() {
    normalForce = compression * fullCompressionSpringForce;
    // Positive while the body moves away from the ground, which weakens the push, and negative
    // while it sinks, which strengthens it.
    const float damper = dot(localVelo, groundNormal) * damping;
    return (suspensionForceInput + normalForce - damper) * up;
}

// Faded out below 4 m/s, so that a stopped car stays still.
float Wheel::SlipRatio() const {
    const float v = dot(wheelVelo, forward);
    if (v == 0.0f) return 0.0f;
    const float speed = std::fabs(v);
    // Positive when the tyre surface runs faster than the road. At 2 m/s with a surface speed of 3
    // m/s the raw ratio 0.5 is halved by the fade to 0.25.
    return clamp01(speed * kSlipRatioFadeSpeed) * (angularVelocity * radius - v) / speed;
}

// Faded out below 2 m/s.
float Wheel::SlipAngle() const {
    const Vec3 flat{localVelo.x, 0.0f, localVelo.z};
    const float squared = lengthSquared(flat);
    if (squared < kEpsilon) return 0.0f;
    const float speed = std::sqrt(squared);
    // The clamp keeps a rounding error from taking asin out of its range and returning NaN.
    const float s = clampf(flat.x / speed, -1.0f, 1.0f);
    const float k = clamp01(speed * kSlipAngleFadeSpeed);
    // The minus sign makes the sideways force oppose the sideways motion. The fade is squared, so
    // at 1 m/s a quarter of the angle is left.
    return -std::asin(s) * k * k;
}

Vec3 Wheel::RoadForce() {
    const float dt = Clock::physicsStep();
    // A slowly turning wheel reacts most strongly to the road, so it gets the most sub-steps: 10
    // at rest, 6 at 35 rad/s and 1 from just above 80 rad/s.
    const int steps = std::max(1, int((kSubStepSpin - std::fabs(angularVelocity)) / kSpinPerSubStep));
    const float n = float(steps);
    const float spinInertia = totalInertia();
    const float perInertia = spinInertia != 0.0f ? 1.0f / spinInertia : 0.0f;
    const float driveDelta = driveTorque * dt / n * perInertia;
    const float frictionDelta = totalFrictionTorque() * dt / n * perInertia;
    const float targetAngle = maxSteeringAngle * steering;
    const float bodyMass = body ? body->mass() : 0.0f;
    const Quat wheelRotation = object().rotation();

    Vec3 total{};
    for (int i = 0; i < steps; ++i) {
        // The steering moves from the last tick's angle towards the new one. From 0 to 10 degrees
        // in 10 sub-steps it uses 0, 1 and so on up to 9, and the next tick starts at 10.
        turnBySteering(oldAngle + (float(i) / n) * (targetAngle - oldAngle));
        slipRatio = SlipRatio();
        slipAngle = SlipAngle();
        // Dividing by the number of sub-steps makes the sum returned at the end an average force
        // over the tick, fit to be applied once.
        const Vec3 f = CombinedForce(normalForce, slipRatio, slipAngle) * grip / n;
        const Vec3 F = wheelRotation * (localRotation * f);
        // The road's lengthways force acts on the spin with the radius as its lever: a tyre
        // pushing the car forwards is slowed by it. f already holds the share of one sub-step, so
        // the full dt is right here.
        angularVelocity = angularVelocity - f.z * radius * dt * perInertia + driveDelta;
        angularVelocity = std::fabs(angularVelocity) > frictionDelta ? angularVelocity - sign(angularVelocity) * frictionDelta : 0.0f;
        if (bodyMass != 0.0f) wheelVelo += F / bodyMass * dt / n;
        total += F;
    }
    const float contactSlip = std::fabs(angularVelocity * radius - dot(wheelVelo, forward));
    const float sideSlip = dot(wheelVelo, right);
    slipVelo = std::sqrt(contactSlip * contactSlip + sideSlip * sideSlip);
    oldAngle = targetAngle;
    return total;
}

// A zero peak (a curve set up without one) gives its direction no force.
Vec3 Wheel::CombinedForce(float Fz, float slip, float slipAngleRadians) const {
    const float u = maxSlip != 0.0f ? slip / maxSlip : 0.0f;
    const float w = maxAngle != 0.0f ? slipAngleRadians / maxAngle : 0.0f;
    // Slip in both directions is measured in units of its peak and joined into one length, so
    // braking and cornering share the same grip. With u = 0.6 and w = 0.8, p is 1: both curves are
    // read at their peak, and 0.6 and 0.8 of the results are used.
    const float p = std::sqrt(u * u + w * w);
    // Written as a negated test so that a NaN also ends in zero force.
    if (!(p > kEpsilon)) return Vec3::zero();
    // A locked wheel has no rolling direction, so its force points straight against the motion. A
    // wheel standing still while the car moves forwards gets here only above 3.2 m/s, because the
    // fade in SlipRatio keeps the ratio closer to zero below that.
    if (slip < kLockedSlip) {
        const float sideways = w != 0.0f ? std::fabs(w / p * CalcLateralForceUnit(Fz, p)) : 0.0f;
        const float lengthways = u != 0.0f ? std::fabs(u / p * CalcLongitudinalForceUnit(Fz, p)) : 0.0f;
        const float magnitude = sideways + lengthways;
        return -normalize(localVelo) * magnitude;
    }
    const float sideways = w != 0.0f ? w / p * CalcLateralForceUnit(Fz, p) : 0.0f;
    const float lengthways = u != 0.0f ? u / p * CalcLongitudinalForceUnit(Fz, p) : 0.0f;
    // The lengthways direction is perpendicular to the ground normal, so it follows a slope; on
    // level ground it is (0, 0, 1).
    return Vec3{1.0f, 0.0f, 0.0f} * sideways + Vec3{0.0f, -groundNormal.z, groundNormal.y} * lengthways;
}

float Wheel::CalcLongitudinalForceUnit(float Fz, float slip) const { return CalcLongitudinalForce(Fz, slip * maxSlip); }

// The combined force uses the longitudinal curve both ways, scaled to the peak slip angle.
float Wheel::CalcLateralForceUnit(float Fz, float slipAngleRadians) const {
    return CalcLongitudinalForce(Fz, slipAngleRadians * maxAngle);
}

// A table that is too short reads as zeros instead of running past its end.
float Wheel::coefficient(const std::vector<float>& table, std::size_t index) const {
    return index < table.size() ? table[index] : 0.0f;
}

float Wheel::CalcLongitudinalForce(float Fz, float slip) const {
    auto c = [this](std::size_t i) { return coefficient(b, i); };
    const float L = Fz * kNewtonsToKilo;
    const float S = kSlipToPercent * slip + c(9) * L + c(10);
    // The height of the curve in newtons. The default table at 4000 N gives 4 * (-60 * 4 + 1588) =
    // 5392.
    const float D = L * (c(1) * L + c(2));
    const float B = (c(3) * L + c(4)) * std::exp(-c(5) * L) / (c(0) * (c(1) * L + c(2)));
    const float E = c(6) * L * L + c(7) * L + c(8);
    const float BS = B * S;
    return D * std::sin(c(0) * std::atan(BS + E * (std::atan(BS) - BS)));
}

float Wheel::CalcLateralForce(float Fz, float slipAngleRadians) const {
    auto c = [this](std::size_t i) { return coefficient(a, i); };
    const float L = Fz * kNewtonsToKilo;
    const float S = slipAngleRadians * kRadToDeg + c(9) * L + c(10);
    const float D = L * (c(1) * L + c(2));
    // D is a divisor here, so the load must not be zero; InitSlipMaxima calls this with the
    // reference load.
    const float B = c(3) * std::sin(2.0f * std::atan(L / c(4))) / (c(0) * D);
    const float E = c(6) * L + c(7);
    const float Sv = c(12) * L + c(13);
    const float BS = B * S;
    return D * std::sin(c(0) * std::atan(BS + E * (std::atan(BS) - BS))) + Sv;
}
