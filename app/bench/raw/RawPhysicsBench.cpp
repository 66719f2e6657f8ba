// The same work as PhysicsBench.cpp, written straight on the physics library
// as a program without our engine layer would: the yardstick for its cost.
// Benchmark names match the engine's, so scripts/bench-vs-raw.sh can pair them.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Times Bullet steps, ray casts and a sphere overlap on worlds built by hand. Each benchmark
// builds a RawWorld through a helper or in its own body, adds boxes to it, then steps or queries
// it inside the timed loop. Building is kept out of the measurement, either before the loop or
// while timing is paused. Steps pass 0 as the substep limit, so one call advances the world by
// exactly kStep.
constexpr float kStep = 0.02f;
constexpr int kPileSide = 10;
constexpr int kStaticGridSide = 32;
constexpr float kFriction = 0.5f;
constexpr float kSleepSpeed = 0.1f;

// Member order matters: the world points at the four objects above it, and members die in reverse,
// so bodies go before the shapes they use. The destructor first detaches the bodies while the
// world is still alive.
struct RawWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    RawWorld() { world.setGravity({0, -9.81f, 0}); }
    ~RawWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    // Mass 0 makes a static body and leaves the inertia at zero. With no motion state, the start
    // transform in info sets the position, so it must be filled in before the body is built. The
    // returned pointer belongs to bodies.
    btRigidBody* add(btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_friction = kFriction;
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* body = bodies.back().get();
        body->setSleepingThresholds(kSleepSpeed, kSleepSpeed);
        world.addRigidBody(body);
        return body;
    }
    btCollisionShape* box(const btVector3& half) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        return shapes.back().get();
    }
};

// The floor's top lies at y 0. Crate 47 lands in column 7, row 4, so it starts at x 10.5, z 6 and
// y 0.5 + 1.2 * (4 % 3) = 1.7. Columns and rows are 1.5 apart, so unit crates start clear of each
// other.
std::unique_ptr<RawWorld> pileOfCrates() {
    auto w = std::make_unique<RawWorld>();
    w->add(w->box({50, 0.5f, 50}), 0.0f, {0, -0.5f, 0});
    btCollisionShape* crate = w->box({0.5f, 0.5f, 0.5f});
    for (int i = 0; i < kPileSide * kPileSide; ++i)
        w->add(crate, 1.0f, {1.5f * float(i % kPileSide), 0.5f + 1.2f * float(i / kPileSide % 3), 1.5f * float(i / kPileSide)});
    return w;
}

std::unique_ptr<RawWorld> gridOfPillars() {
    auto w = std::make_unique<RawWorld>();
    btCollisionShape* pillar = w->box({0.5f, 0.5f, 0.5f});
    for (int i = 0; i < kStaticGridSide * kStaticGridSide; ++i)
        w->add(pillar, 0.0f, {3.0f * float(i % kStaticGridSide), 0, 3.0f * float(i / kStaticGridSide)});
    // These steps run before the world is handed over, so their cost stays out of the query
    // timings.
    for (int i = 0; i < 4; ++i) w->world.stepSimulation(kStep, 0);
    return w;
}

// As far as the world reaches from the origin, as the engine's unbounded rays go.
float reachFrom(RawWorld& w, const btVector3& origin) {
    btVector3 lo, hi;
    w.broadphase.getBroadphaseAabb(lo, hi);
    float reach = 0.0f;
    // The three bits of corner choose high or low for x, y and z: corner 5 (binary 101) is high x,
    // low y, high z.
    for (int corner = 0; corner < 8; ++corner) {
        const btVector3 p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z());
        reach = std::max(reach, (p - origin).length());
    }
    return reach + 1.0f;
}

// Kept out of line so that instruction counts can single it out.
[[gnu::noinline]] bool ray(RawWorld& w, const btVector3& from, const btVector3& direction, float maxDistance) {
    // The direction is normalised because maxDistance is a length; it must not be zero.
    // BT_LARGE_FLOAT is cut down to the world's reach, while a limit of 0.1 stays as it is.
    const btVector3 to = from + direction.normalized() * std::min(maxDistance, reachFrom(w, from));
    btCollisionWorld::ClosestRayResultCallback hit(from, to);
    hit.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    w.world.rayTest(from, to, hit);
    return hit.hasHit();
}

void StepOfAPileFalling(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = pileOfCrates();
        state.ResumeTiming();
        // Fifty steps of 0.02 cover one second of falling. The world is rebuilt for each
        // iteration, since a fallen pile cannot fall again.
        for (int i = 0; i < 50; ++i) w->world.stepSimulation(kStep, 0);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.SetLabel("50 steps of 100 bodies");
}
BENCHMARK(StepOfAPileFalling)->Unit(benchmark::kMillisecond);

void StepOfASettledPile(benchmark::State& state) {
    auto w = pileOfCrates();
    for (int i = 0; i < 400; ++i) w->world.stepSimulation(kStep, 0);
    for (auto _ : state) w->world.stepSimulation(kStep, 0);
}
BENCHMARK(StepOfASettledPile)->Unit(benchmark::kMicrosecond);

void RaycastAmongAThousandColliders(benchmark::State& state) {
    auto w = gridOfPillars();
    // The ray starts midway between two rows of pillars and drifts 0.05 in z per unit of x. It
    // reaches z 2.5, the near face of the row at z 3, around x 15, so it passes several pillars
    // before it hits one.
    for (auto _ : state) benchmark::DoNotOptimize(ray(*w, {-5, 0, 1.5f}, {1, 0, 0.05f}, BT_LARGE_FLOAT));
}
BENCHMARK(RaycastAmongAThousandColliders)->Unit(benchmark::kMicrosecond);

void ShortMissAmongAThousandColliders(benchmark::State& state) {
    auto w = gridOfPillars();
    for (auto _ : state) benchmark::DoNotOptimize(ray(*w, {1.5f, 0, 1.5f}, {0, 1, 0}, 0.1f));
}
BENCHMARK(ShortMissAmongAThousandColliders)->Unit(benchmark::kMicrosecond);

// Counts contact points, not bodies; a positive distance means the two shapes are near but still
// apart.
struct CountOverlaps : btCollisionWorld::ContactResultCallback {
    int found = 0;
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                             int, int) override {
        if (p.getDistance() <= 0.0f) ++found;
        return 0.0f;
    }
};

void OverlapSphereAmongAThousandColliders(benchmark::State& state) {
    auto w = gridOfPillars();
    for (auto _ : state) {
        // The sphere is centred on the pillar at (30, 0, 30). Pillars 3 away on one or both axes
        // have their nearest point 2.5 or about 3.5 off, inside the radius of 5; those 6 away are
        // at 5.5, so nine overlap.
        btSphereShape sphere(5.0f);
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), {30, 0, 30}));
        CountOverlaps overlaps;
        w->world.contactTest(&probe, overlaps);
        benchmark::DoNotOptimize(overlaps.found);
    }
}
BENCHMARK(OverlapSphereAmongAThousandColliders)->Unit(benchmark::kMicrosecond);

// As ScalingBench.cpp's resting bodies: a grid of crates on a floor, left
// until they all sleep, then one step a frame.
void FrameOfRestingBodies(benchmark::State& state) {
    constexpr float kSpacing = 1.5f;
    const int count = int(state.range(0));
    // Rounding up leaves the last row partly filled: 1000 crates give a side of 32. The floor's
    // half width is then 53, and the grid ends at 47.
    const int side = int(std::ceil(std::sqrt(float(count))));
    RawWorld w;
    const float floor = (kSpacing * float(side) * 2 + 10) / 2;
    w.add(w.box({floor, 0.5f, floor}), 0.0f, {0, -0.5f, 0});
    btCollisionShape* crate = w.box({0.5f, 0.5f, 0.5f});
    for (int i = 0; i < count; ++i) w.add(crate, 1.0f, {kSpacing * float(i % side), 0.5f, kSpacing * float(i / side)});
    for (int i = 0; i < 300; ++i) w.world.stepSimulation(kStep, 0);
    for (auto _ : state) w.world.stepSimulation(kStep, 0);
    int awake = 0;
    // The floor has inverse mass 0 and is left out, so the counter reads 0 when the crates have
    // gone to sleep.
    for (auto& b : w.bodies) awake += b->isActive() && b->getInvMass() > 0.0f ? 1 : 0;
    state.counters["awake"] = awake;
}
BENCHMARK(FrameOfRestingBodies)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
