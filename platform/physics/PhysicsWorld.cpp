#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/physics/CharacterMover.h"
#include "platform/physics/detail/PhysicsState.h"
#include "platform/physics/detail/RestingWorld.h"
#include "platform/base/Log.h"

namespace physics_detail {
namespace {
constexpr Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};
// Below these speeds (m/s, rad/s) for two seconds a body falls asleep.
constexpr float kLinearSleepSpeed = 0.1f;
constexpr float kAngularSleepSpeed = 0.1f;
constexpr float kFriction = 0.5f;
// A body without colliders spins like a ball of this radius.
constexpr float kBareBodyRadius = 0.5f;
constexpr float kLightestBody = 1e-4f;
constexpr float kPoseTolerance = 1e-6f;
// The broadphase moves objects that stopped moving into its tree of fixed
// objects one by one, a step or two after they stop, last stopped first; that
// reverses the order that static colliders join in, and the tree it builds is
// deep. So after static colliders that code moved, or a large batch of them
// that joined, a step later the tree is rebuilt whole. The rebuild splits the
// set top-down to single leaves: the library's default finishes groups of up
// to 128 bottom-up, which costs the cube of their leaves (some 140 million
// instructions for a thousand boxes, against under 2 million split all the
// way) and makes no better tree.
constexpr int kStepsBeforeFixedTreeRebuild = 3;
constexpr int kBottomUpLeaves = 2;
// Fewer static colliders than this join a tree that stays shallow enough.
constexpr std::size_t kJoiningForRebuild = 64;

WorldState* current = nullptr;

// The role of a library object in deciding which pairs the library looks at.
struct Role {
    bool trigger = false;
    bool moving = false;   // a body of any kind, a trigger riding one, or a mover
    bool dynamic = false;  // pushed by forces
    const void* owner = nullptr;
};

Role roleOf(const btCollisionObject* o) {
    Role role;
    role.owner = o;
    if (o->getUserIndex() == kBodyOwner) {
        auto* b = static_cast<const BodyState*>(o->getUserPointer());
        role.moving = true;
        role.dynamic = !b->builtKinematic;
        role.owner = b;
    } else if (o->getUserIndex() == kColliderOwner) {
        auto* c = static_cast<const ColliderState*>(o->getUserPointer());
        role.trigger = c->builtTrigger;
        role.moving = c->body != nullptr || c->isMover();
        role.owner = c->body ? static_cast<const void*>(c->body) : static_cast<const void*>(c);
    }
    return role;
}

const Collider* colliderOfShape(const btCollisionShape* shape) {
    auto* c = shape ? static_cast<const ColliderState*>(shape->getUserPointer()) : nullptr;
    return c ? c->collider : nullptr;
}

// Ignored pairs inside bodies' compound shapes are refused child by child.
bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    return !current || current->ignoredPairs.empty() || !current->ignored(colliderOfShape(a), colliderOfShape(b));
}

// ---- bodies of one part in their own frame
//
// Such a body keeps its compound (its bounds, its contact thresholds and its
// queries stay the library's), but its pairs meet the part's shape directly:
// the compound's own pass per pair costs as much again as the part's test. The
// steps that pass took are kept, so contacts come out to the bit as before:
// the pair's old points refreshed first, the part tested only where the
// compound's bounds test (in the body's frame) and the world bounds test pass,
// every point dropped as soon as the world bounds part, and the body's side
// first, as the compound's part was.

const btCollisionShape* loneShapeOf(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyOwner ? static_cast<const BodyState*>(o->getUserPointer())->loneShape : nullptr;
}

// The shape a pair meets on this side, and whether that is the library's own way.
const btCollisionShape* meetingShape(const btCollisionObject* o, bool& viaCompound) {
    viaCompound = o->getUserIndex() == kBodyOwner && !loneShapeOf(o);
    return o->getUserIndex() == kBodyOwner ? loneShapeOf(o) : o->getCollisionShape();
}

bool worldBoundsMeet(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
    btVector3 loA, hiA, loB, hiB;
    a.getCollisionShape()->getAabb(a.getWorldTransform(), loA, hiA);
    b.getCollisionShape()->getAabb(b.getWorldTransform(), loB, hiB);
    return TestAabbAgainstAabb2(loA, hiA, loB, hiB);
}

// The compound's own test of `body`'s part, in the body's frame; against the
// other body's part carried over as its compound's tree carries it.
bool compoundBoundsMeet(const btCollisionObjectWrapper& body, const btCollisionObjectWrapper& other, bool otherLone) {
    const btTransform toBody = body.getWorldTransform().inverse() * other.getWorldTransform();
    btVector3 lo, hi, otherLo, otherHi;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    if (otherLone) {
        btVector3 ownLo, ownHi;
        other.getCollisionShape()->getAabb(btTransform::getIdentity(), ownLo, ownHi);
        btTransformAabb(ownLo, ownHi, 0.0f, toBody, otherLo, otherHi);
    } else {
        other.getCollisionShape()->getAabb(toBody, otherLo, otherHi);
    }
    return TestAabbAgainstAabb2(lo, hi, otherLo, otherHi);
}

void dropAlgorithm(btBroadphasePair& pair, btCollisionDispatcher& dispatcher) {
    if (!pair.m_algorithm) return;
    pair.m_algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
    pair.m_algorithm = nullptr;
}

void refreshPoints(btBroadphasePair& pair) {
    if (!pair.m_algorithm) return;
    static btManifoldArray manifolds;  // kept, so that a pair allocates nothing
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) {
        btPersistentManifold* m = manifolds[i];
        if (m->getNumContacts() > 0) m->refreshContactPoints(m->getBody0()->getWorldTransform(), m->getBody1()->getWorldTransform());
    }
}

void dispatchLoneParts(btBroadphasePair& pair, btCollisionObject* a, const btCollisionShape* shapeA, btCollisionObject* b,
                       const btCollisionShape* shapeB, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (!dispatcher.needsCollision(a, b)) return;
    btCollisionObjectWrapper wrapA(nullptr, shapeA, a, a->getWorldTransform(), -1, loneShapeOf(a) ? 0 : -1);
    btCollisionObjectWrapper wrapB(nullptr, shapeB, b, b->getWorldTransform(), -1, loneShapeOf(b) ? 0 : -1);
    if (!worldBoundsMeet(wrapA, wrapB)) {
        dropAlgorithm(pair, dispatcher);
        return;
    }
    refreshPoints(pair);
    const bool aFirst = loneShapeOf(a) != nullptr;
    const btCollisionObjectWrapper& first = aFirst ? wrapA : wrapB;
    const btCollisionObjectWrapper& second = aFirst ? wrapB : wrapA;
    if (!compoundBoundsMeet(first, second, loneShapeOf(second.getCollisionObject()) != nullptr)) return;
    if (!pair.m_algorithm) pair.m_algorithm = dispatcher.findAlgorithm(&first, &second, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return;
    btManifoldResult result(&wrapA, &wrapB);
    if (loneShapeOf(a)) result.setShapeIdentifiersA(-1, 0);
    if (loneShapeOf(b)) result.setShapeIdentifiersB(-1, 0);
    pair.m_algorithm->processCollision(&first, &second, info, &result);
}

// Ignored pairs of objects that are one collider each are refused here; compound
// shapes refuse theirs child by child.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    bool compoundA = false, compoundB = false;
    const btCollisionShape* shapeA = meetingShape(a, compoundA);
    const btCollisionShape* shapeB = meetingShape(b, compoundB);
    if (current && !current->ignoredPairs.empty() && current->ignored(colliderOfShape(shapeA), colliderOfShape(shapeB))) return;
    if ((loneShapeOf(a) || loneShapeOf(b)) && !compoundA && !compoundB &&
        info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE) {
        dispatchLoneParts(pair, a, shapeA, b, shapeB, dispatcher, info);
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool samePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() <= kPoseTolerance * kPoseTolerance &&
           (a.getRotation() - b.getRotation()).length2() <= kPoseTolerance * kPoseTolerance;
}

int depthOf(const SceneObject& o) {
    int depth = 0;
    for (const SceneObject* p = o.parent(); p; p = p->parent()) ++depth;
    return depth;
}

// NaN never equals itself; a NaN mass left alone is no change.
bool changed(float now, float before) { return !(now == before || (std::isnan(now) && std::isnan(before))); }

std::pair<const Collider*, const Collider*> orderedPair(const Collider* a, const Collider* b) {
    return std::less<const Collider*>()(a, b) ? std::pair{a, b} : std::pair{b, a};
}

btVector3 factorsOf(AxisFlags frozen) {
    return {frozen.x ? 0.0f : 1.0f, frozen.y ? 0.0f : 1.0f, frozen.z ? 0.0f : 1.0f};
}
}  // namespace

// Which pairs of objects the library considers at all: triggers meet only
// things that move, solid colliders meet only where something is pushed, and
// nothing meets its own body.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Role a = roleOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Role b = roleOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (a.owner == b.owner || (a.trigger && b.trigger)) return false;
        if (a.trigger || b.trigger) return a.moving || b.moving;
        return a.dynamic || b.dynamic;
    }
};

WorldState& worldState() { return PhysicsWorld::instance().state(); }

WorldState* existingWorldState() { return current; }

SceneObject& ColliderState::hitObject() const { return body ? body->component->object() : collider->object(); }

// ---------------------------------------------------------------- the library world

WorldState::WorldState() : gravity(kDefaultGravity) {
    current = this;
    gCompoundChildShapePairCallback = childPairAllowed;
    gCompoundCompoundChildShapePairCallback = childPairAllowed;
    createLibraryWorld();
}

WorldState::~WorldState() {
    destroyLibraryWorld();
    if (current == this) current = nullptr;
}

void WorldState::createLibraryWorld() {
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    dispatcher->setNearCallback(nearCallback);
    broadphase = std::make_unique<btDbvtBroadphase>();
    pairFilter = std::make_unique<PairFilter>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    auto resting = std::make_unique<RestingWorld>(dispatcher.get(), broadphase.get(), solver.get(), configuration.get());
    resting->onAwake([](void* self, btRigidBody& body) {
        auto& ws = *static_cast<WorldState*>(self);
        ws.beginStep(*static_cast<BodyState*>(body.getUserPointer()), ws.stepSeconds_);
    }, this);
    resting_ = resting.get();
    world = std::move(resting);
    world->setGravity(toBt(gravity));
    // Objects that code moves have their bounds updated there; the rest only while awake.
    world->setForceUpdateAllAabbs(false);
}

void WorldState::destroyLibraryWorld() {
    world.reset();
    solver.reset();
    broadphase.reset();
    pairFilter.reset();
    dispatcher.reset();
    configuration.reset();
}

void WorldState::clear() {
    removeAll([](SceneObject&) { return true; });
    for (auto& j : joints) j->component->state_ = nullptr;
    joints.clear();
    ignoredPairs.clear();
    touching.clear();
    dormant_.clear();
    wokeWithDormant_.clear();
    reports.clear();
    gravity = kDefaultGravity;
    nextSerial = 1;
    caughtUp = 0;
    stepsSinceStaticChange_ = -1;
    destroyLibraryWorld();
    createLibraryWorld();
}

// ---------------------------------------------------------------- membership

void WorldState::addCollider(Collider& c) {
    if (c.state_) return;
    auto state = std::make_unique<ColliderState>();
    state->collider = &c;
    state->serial = nextSerial++;
    ColliderState& added = *state;
    colliders.push_back(std::move(state));
    c.state_ = &added;
    fresh.push_back(&added);
    rebuildCollider(added, c.shape(), c.object().lossyScale(), bodyFor(c));
    prepareWaiting();
}

void WorldState::removeCollider(Collider& c, bool batch) {
    ColliderState* state = c.state_;
    if (!state) return;
    detach(*state);
    if (!batch) {
        dropPairsOf(*state);
        std::erase(fresh, state);
        std::erase(changedColliders_, state);
    }
    c.state_ = nullptr;
    if (batch) {
        state->collider = nullptr;
    } else {
        std::erase_if(colliders, [state](const auto& p) { return p.get() == state; });
    }
    prepareWaiting();
}

void WorldState::forget(const Collider& c) {
    std::erase_if(ignoredPairs, [&c](const auto& p) { return p.first == &c || p.second == &c; });
}

void WorldState::addBody(RigidBody& r) {
    if (r.state_) return;
    auto state = std::make_unique<BodyState>();
    state->component = &r;
    state->serial = nextSerial++;
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &state->emptyShape);
    info.m_friction = kFriction;
    state->body = std::make_unique<btRigidBody>(info);
    state->body->setUserPointer(state.get());
    state->body->setUserIndex(kBodyOwner);
    BodyState& added = *state;
    bodies.push_back(std::move(state));
    r.state_ = &added;
    waiting.push_back(&added);
    // The colliders at and below the body's object that have no nearer body move with it now.
    std::vector<ColliderState*> under;
    collectColliders(r.object(), under);
    std::sort(under.begin(), under.end(), [](const ColliderState* x, const ColliderState* y) { return x->serial < y->serial; });
    for (ColliderState* c : under)
        if (bodyFor(*c->collider) != c->body) rebuildCollider(*c, c->collider->shape(), c->collider->object().lossyScale(), &added);
    added.body->setLinearVelocity(toBt(r.velocity_));
    added.body->setAngularVelocity(toBt(r.angularVelocity_));
    prepareWaiting();
}

void WorldState::removeBody(RigidBody& r, bool batch) {
    BodyState* state = r.state_;
    if (!state) return;
    r.velocity_ = toVec(state->body->getLinearVelocity());
    r.angularVelocity_ = toVec(state->body->getAngularVelocity());
    takeOut(*state);
    r.state_ = nullptr;
    // Its colliders stay: with the next body up, or static.
    std::vector<ColliderState*> staying = state->parts;
    staying.insert(staying.end(), state->riders.begin(), state->riders.end());
    std::sort(staying.begin(), staying.end(), [](const ColliderState* x, const ColliderState* y) { return x->serial < y->serial; });
    for (ColliderState* c : staying)
        if (c->body == state) rebuildCollider(*c, c->collider->shape(), c->collider->object().lossyScale(), bodyFor(*c->collider));
    std::erase(waiting, state);
    std::erase(changedBodies_, state);
    std::erase(awake_, state);
    std::erase(handSlept_, state);
    if (batch) {
        state->component = nullptr;
    } else {
        std::erase_if(bodies, [state](const auto& p) { return p.get() == state; });
    }
    prepareWaiting();
}

void WorldState::markRebuild(BodyState& b) {
    b.needsRebuild = true;
    waiting.push_back(&b);
}

// In joining order, as a walk over every body would meet them.
void WorldState::prepareWaiting() {
    if (waiting.empty()) return;
    std::vector<BodyState*> due;
    due.swap(waiting);
    std::sort(due.begin(), due.end(), [](const BodyState* x, const BodyState* y) { return x->serial < y->serial; });
    due.erase(std::unique(due.begin(), due.end()), due.end());
    for (BodyState* b : due)
        if (b->needsRebuild || !b->inWorld) prepare(*b);
}

void WorldState::collectColliders(SceneObject& o, std::vector<ColliderState*>& out) {
    for (auto& component : o.components())
        if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->state_) out.push_back(c->state_);
    for (auto& child : o.children()) collectColliders(*child, out);
}

void WorldState::removeUnder(SceneObject& root) {
    removeAll([&root](SceneObject& o) { return &o == &root || o.isDescendantOf(root); });
}

void WorldState::removeAll(const std::function<bool(SceneObject&)>& belongs) {
    // Colliders first, so that no body hands them on to another only for them to go too.
    std::vector<Collider*> goingColliders;
    for (auto& c : colliders)
        if (belongs(c->collider->object())) goingColliders.push_back(c->collider);
    for (Collider* c : goingColliders) removeCollider(*c, true);
    dropPairsOfRemoved();
    std::erase_if(fresh, [](const ColliderState* c) { return c->collider == nullptr; });
    std::erase_if(changedColliders_, [](const ColliderState* c) { return c->collider == nullptr; });
    std::erase_if(colliders, [](const auto& p) { return p->collider == nullptr; });
    std::vector<RigidBody*> goingBodies;
    for (auto& b : bodies)
        if (belongs(b->component->object())) goingBodies.push_back(b->component);
    for (RigidBody* r : goingBodies) removeBody(*r, true);
    std::erase_if(bodies, [](const auto& p) { return p->component == nullptr; });
}

BodyState* WorldState::bodyFor(const Collider& c) const {
    if (c.movesItself() || c.shape().kind == ShapeKind::Terrain) return nullptr;
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        for (const auto& component : o->components())
            if (auto* r = dynamic_cast<RigidBody*>(component.get()); r && r->state_) return r->state_;
    return nullptr;
}

// ---------------------------------------------------------------- colliders

void WorldState::rebuildCollider(ColliderState& c, const ColliderShape& shape, Vec3 scale, BodyState* body) {
    detach(c);
    c.built = shape;
    c.builtScale = scale;
    c.builtTrigger = c.collider->trigger();
    c.body = body;
    const ColliderShape scaled = shape.scaled(scale);
    const bool part = body && !c.builtTrigger;
    c.shape = buildShape(scaled, part);
    c.shape.shape->setUserPointer(&c);
    c.offset = shapeOffset(scaled);
    c.volume = scaled.volume();
    c.syncedVersion = kNeverSynced;
    if (part) {
        body->parts.push_back(&c);
        std::sort(body->parts.begin(), body->parts.end(),
                  [](const ColliderState* x, const ColliderState* y) { return x->serial < y->serial; });
        takeOut(*body);
        markRebuild(*body);
    } else {
        makeStandalone(c);
        if (body) body->riders.push_back(&c);
    }
}

void WorldState::detach(ColliderState& c) {
    if (c.standalone) {
        if (c.joinSlot != ColliderState::kNotWaiting) {
            stopWaiting(c);
        } else {
            world->removeCollisionObject(c.standalone.get());
        }
        c.standalone.reset();
        bumpPresence(c.presence);
        if (c.body) std::erase(c.body->riders, &c);
    } else if (c.body) {
        // Out of the world first, so no pair still reads the shape that goes.
        takeOut(*c.body);
        if (c.body->compound) c.body->compound->removeChildShape(c.shape.shape.get());
        std::erase(c.body->parts, &c);
        markRebuild(*c.body);
    }
    c.body = nullptr;
}

void WorldState::makeStandalone(ColliderState& c) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c.shape.shape.get());
    object->setUserPointer(&c);
    object->setUserIndex(kColliderOwner);
    object->setFriction(kFriction);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isMover() || c.body) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c.builtTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // Static solids rest; triggers and movers stay awake so that sleeping bodies still meet them.
    object->forceActivationState(flags == btCollisionObject::CF_STATIC_OBJECT ? ISLAND_SLEEPING
                                                                              : DISABLE_DEACTIVATION);
    const btTransform pose = worldPoseOf(c);
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    c.standalone = std::move(object);
    if (flags == btCollisionObject::CF_STATIC_OBJECT) {
        c.joinSlot = waitingStatics_.size();
        waitingStatics_.push_back(&c);
    } else {
        world->addCollisionObject(c.standalone.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    bumpPresence(c.presence);
    c.syncedVersion = c.collider->object().poseVersion();
}

void WorldState::stopWaiting(ColliderState& c) {
    ColliderState* last = waitingStatics_.back();
    waitingStatics_[c.joinSlot] = last;
    last->joinSlot = c.joinSlot;
    waitingStatics_.pop_back();
    c.joinSlot = ColliderState::kNotWaiting;
}

namespace {
struct Placed {
    btVector3 center;
    ColliderState* collider;
};

// Each half of the set (split at the median across its longest side) before
// its quarters: the order a balanced tree's nodes are met in, level by level.
std::vector<ColliderState*> halvesBeforeQuarters(std::vector<Placed>& items) {
    std::vector<ColliderState*> order;
    order.reserve(items.size());
    std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, items.size()}};
    for (std::size_t next = 0; next < ranges.size(); ++next) {
        const auto [lo, hi] = ranges[next];
        if (lo >= hi) continue;
        btVector3 low = items[lo].center, high = low;
        for (std::size_t i = lo; i < hi; ++i) {
            low.setMin(items[i].center);
            high.setMax(items[i].center);
        }
        const int axis = (high - low).maxAxis();
        const std::size_t mid = lo + (hi - lo) / 2;
        std::nth_element(items.begin() + std::ptrdiff_t(lo), items.begin() + std::ptrdiff_t(mid),
                         items.begin() + std::ptrdiff_t(hi), [axis](const Placed& x, const Placed& y) {
                             return x.center[axis] != y.center[axis] ? x.center[axis] < y.center[axis]
                                                                     : x.collider->serial < y.collider->serial;
                         });
        order.push_back(items[mid].collider);
        ranges.emplace_back(lo, mid);
        ranges.emplace_back(mid + 1, hi);
    }
    return order;
}
}  // namespace

// The library puts each new object beside the nearest one in its tree, so
// objects added row by row (as a scene lists a grid) make a tree as deep as
// the rows are long, and each addition walks down all of it. Static objects
// therefore wait, and join together at the next catch-up in an order that
// keeps that tree shallow (the tree of fixed objects the library moves them
// to is rebuilt after a large batch, see kJoiningForRebuild).
void WorldState::joinWaitingStatics() {
    if (waitingStatics_.empty()) return;
    std::vector<Placed> items;
    items.reserve(waitingStatics_.size());
    for (ColliderState* c : waitingStatics_) {
        btVector3 lo, hi;
        c->standalone->getCollisionShape()->getAabb(c->standalone->getWorldTransform(), lo, hi);
        items.push_back({(lo + hi) * 0.5f, c});
        c->joinSlot = ColliderState::kNotWaiting;
    }
    waitingStatics_.clear();
    if (items.size() >= kJoiningForRebuild) stepsSinceStaticChange_ = 0;
    for (ColliderState* c : halvesBeforeQuarters(items))
        world->addCollisionObject(c->standalone.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

btTransform WorldState::worldPoseOf(const ColliderState& c) const {
    const SceneObject& o = c.collider->object();
    // Movers stand upright whatever their object's rotation.
    if (c.isMover()) return btTransform(btQuaternion::getIdentity(), toBt(o.position())) * c.offset;
    return poseOf(o) * c.offset;
}

void WorldState::refreshCollider(ColliderState& c) {
    Collider& collider = *c.collider;
    SceneObject& o = collider.object();
    c.flushVersion = o.poseVersion();
    const bool moved = c.flushVersion != c.syncedVersion;
    const ColliderShape shape = collider.shape();
    const Vec3 scale = moved ? o.lossyScale() : c.builtScale;
    BodyState* body = moved ? bodyFor(collider) : c.body;
    if (body != c.body || !(shape == c.built) || scale != c.builtScale || collider.trigger() != c.builtTrigger)
        rebuildCollider(c, shape, scale, body);
}

bool WorldState::shapeChanged(const ColliderState& c) {
    return c.collider->trigger() != c.builtTrigger || !(c.collider->shape() == c.built);
}

void WorldState::refreshShape(ColliderState& c) {
    const ColliderShape shape = c.collider->shape();
    if (!(shape == c.built) || c.collider->trigger() != c.builtTrigger) rebuildCollider(c, shape, c.builtScale, c.body);
}

void WorldState::placeCollider(ColliderState& c) { placeColliderAt(c, c.collider->object().poseVersion()); }

void WorldState::placeColliderAt(ColliderState& c, std::uint64_t version) {
    if (version == c.syncedVersion) return;
    SceneObject& o = c.collider->object();
    c.syncedVersion = version;
    if (c.standalone) {
        const btTransform pose = worldPoseOf(c);
        c.standalone->setWorldTransform(pose);
        if (c.standalone->isStaticObject()) {
            c.standalone->setInterpolationWorldTransform(pose);
            stepsSinceStaticChange_ = 0;
        }
        if (c.joinSlot == ColliderState::kNotWaiting) world->updateSingleAabb(c.standalone.get());
        return;
    }
    BodyState& b = *c.body;
    if (&o == &b.component->object() || !b.compound) return;
    // A part on a child object that code moved relative to the body.
    const btTransform pose = poseOf(b.component->object()).inverse() * worldPoseOf(c);
    if (samePose(pose, c.partPose)) return;
    c.partPose = pose;
    const auto index = std::find(b.parts.begin(), b.parts.end(), &c) - b.parts.begin();
    b.compound->updateChildTransform(int(index), b.principal.inverse() * pose, true);
    if (b.inWorld) world->updateSingleAabb(b.body.get());
}

// ---------------------------------------------------------------- bodies

void WorldState::prepare(BodyState& b, bool partsFresh) {
    // Its own colliders' fields may have changed since the last flush.
    if (!partsFresh && std::any_of(b.parts.begin(), b.parts.end(), [](const ColliderState* p) { return shapeChanged(*p); })) {
        const std::vector<ColliderState*> parts = b.parts;
        for (ColliderState* p : parts) refreshShape(*p);
    }
    const RigidBody& r = *b.component;
    if (changed(r.mass(), b.builtMass) || r.kinematic() != b.builtKinematic) b.needsRebuild = true;
    if (b.needsRebuild) rebuildBody(b);
    applyBodySettings(b);
    if (!b.inWorld) putIn(b);
}

void WorldState::rebuildBody(BodyState& b) {
    RigidBody& r = *b.component;
    takeOut(b);
    const btTransform objectPose = poseOf(r.object());
    auto compound = std::make_unique<btCompoundShape>(true, int(b.parts.size()));
    std::vector<btScalar> masses;
    float totalVolume = 0.0f;
    for (ColliderState* p : b.parts) totalVolume += p->volume;
    const float mass = std::isfinite(r.mass()) ? std::max(r.mass(), kLightestBody) : 1.0f;
    if (!(r.mass() > 0.0f && std::isfinite(r.mass())))
        Log::instance().error("RigidBody on \"" + r.object().name() + "\": mass must be a number above 0");
    for (ColliderState* p : b.parts) {
        p->partPose = objectPose.inverse() * worldPoseOf(*p);
        compound->addChildShape(p->partPose, p->shape.shape.get());
        masses.push_back(totalVolume > 0.0f ? mass * p->volume / totalVolume : mass / float(b.parts.size()));
    }
    btVector3 inertia(0, 0, 0);
    if (b.parts.empty()) {
        b.principal.setIdentity();
        btSphereShape(kBareBodyRadius).calculateLocalInertia(mass, inertia);
    } else {
        compound->calculatePrincipalAxisTransform(masses.data(), b.principal, inertia);
    }
    b.computedCenter = toVec(b.principal.getOrigin());
    b.computedInertia = toVec(inertia);
    if (r.centerOfMassSet_) b.principal.setOrigin(toBt(r.centerOfMass_));
    if (r.inertiaSet_) inertia = toBt(r.inertia_);
    for (int i = 0; i < int(b.parts.size()); ++i)
        compound->updateChildTransform(i, b.principal.inverse() * b.parts[std::size_t(i)]->partPose, false);
    compound->recalculateLocalAabb();
    b.loneShape = b.parts.size() == 1 && &b.parts.front()->collider->object() == &r.object() &&
                          compound->getChildTransform(0) == btTransform::getIdentity()
                      ? b.parts.front()->shape.shape.get()
                      : nullptr;

    btRigidBody& body = *b.body;
    body.setCollisionShape(b.parts.empty() ? static_cast<btCollisionShape*>(&b.emptyShape) : compound.get());
    b.compound = std::move(compound);
    b.inertia = inertia;
    b.builtMass = r.mass();
    b.builtKinematic = r.kinematic();
    if (r.kinematic()) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        // Massless reads as static to the library; a kinematic body must not.
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setDamping(0.0f, 0.0f);
    body.setSleepingThresholds(kLinearSleepSpeed, kAngularSleepSpeed);
    const btTransform pose = objectPose * b.principal;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.updateInertiaTensor();
    b.builtFreezePosition = {!r.freezePosition().x, !r.freezePosition().y, !r.freezePosition().z};  // forces a refresh
    b.builtFreezeRotation = {!r.freezeRotation().x, !r.freezeRotation().y, !r.freezeRotation().z};
    b.builtGravity = !r.gravity();
    b.syncedVersion = r.object().poseVersion();
    b.needsRebuild = false;
    for (ColliderState* p : b.parts) p->syncedVersion = p->collider->object().poseVersion();
}

void WorldState::applyBodySettings(BodyState& b) {
    const RigidBody& r = *b.component;
    btRigidBody& body = *b.body;
    if (r.freezePosition() != b.builtFreezePosition) {
        b.builtFreezePosition = r.freezePosition();
        body.setLinearFactor(factorsOf(r.freezePosition()));
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    }
    if (r.freezeRotation() != b.builtFreezeRotation) {
        b.builtFreezeRotation = r.freezeRotation();
        body.setAngularFactor(factorsOf(r.freezeRotation()));
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    }
    if (r.gravity() != b.builtGravity) {
        b.builtGravity = r.gravity();
        body.setGravity(r.gravity() ? toBt(gravity) : btVector3(0, 0, 0));
        if (!r.kinematic()) body.activate(true);
    }
}

void WorldState::refreshBody(BodyState& b, bool partsFresh) {
    prepare(b, partsFresh);
    if (b.component->object().poseVersion() != b.syncedVersion) teleport(b);
}

void WorldState::teleport(BodyState& b) {
    const btTransform pose = poseOf(b.component->object()) * b.principal;
    btRigidBody& body = *b.body;
    body.setWorldTransform(pose);
    // A kinematic body keeps its previous pose, so the library sees how fast it went.
    if (!b.builtKinematic) {
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
    }
    if (b.inWorld) world->updateSingleAabb(&body);
    b.syncedVersion = b.component->object().poseVersion();
}

void WorldState::takeOut(BodyState& b) {
    unlinkJointsOn(b);
    if (!b.inWorld) return;
    world->removeRigidBody(b.body.get());
    b.inWorld = false;
    bumpPresence(b.presence);
    waiting.push_back(&b);
}

void WorldState::putIn(BodyState& b) {
    world->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    bumpPresence(b.presence);
    // Adding resets what the library thinks of gravity; ours is per body.
    b.body->setGravity(b.component->gravity() ? toBt(gravity) : btVector3(0, 0, 0));
}

void WorldState::setGravity(Vec3 g) {
    gravity = g;
    world->setGravity(toBt(g));
    for (auto& b : bodies)
        if (b->component->gravity()) {
            b->body->setGravity(toBt(g));
            if (!b->builtKinematic) b->body->activate(true);
        }
}

// ---------------------------------------------------------------- keeping up with the scene

void WorldState::flush() {
    collectDue();
    for (ColliderState* c : dueColliders_) refreshCollider(*c);
    // Every collider's fields now match what was built from them.
    dueBodies_.insert(dueBodies_.end(), waiting.begin(), waiting.end());
    waiting.clear();
    inJoiningOrder(dueBodies_);
    for (BodyState* b : dueBodies_) refreshBody(*b, true);
    for (ColliderState* c : dueColliders_) placeColliderAt(*c, c->flushVersion);
    refreshJoints();
    joinWaitingStatics();
    caughtUp = epoch;
    fresh.clear();
}

void WorldState::colliderChanged(ColliderState& c) {
    if (c.changeListed) return;
    c.changeListed = true;
    changedColliders_.push_back(&c);
}

void WorldState::bodyChanged(BodyState& b) {
    if (b.changeListed) return;
    b.changeListed = true;
    changedBodies_.push_back(&b);
}

void WorldState::collectDue() {
    dueColliders_.swap(changedColliders_);
    changedColliders_.clear();
    for (ColliderState* c : dueColliders_) c->changeListed = false;
    dueBodies_.swap(changedBodies_);
    changedBodies_.clear();
    for (BodyState* b : dueBodies_) b->changeListed = false;
    SceneObject::takeMovedObjects(movedObjects_);
    for (SceneObject* moved : movedObjects_) {
        if (!moved) continue;
        moved->forEachInSubtree([this](SceneObject& o) {
            for (auto& component : o.components()) {
                switch (physicsKindOf(*component)) {
                    case PhysicsKind::Collider:
                        if (auto* c = static_cast<Collider*>(component.get()); c->state_) dueColliders_.push_back(c->state_);
                        break;
                    case PhysicsKind::Body:
                        if (auto* r = static_cast<RigidBody*>(component.get()); r->state_) dueBodies_.push_back(r->state_);
                        break;
                    case PhysicsKind::Neither: break;
                }
            }
        });
    }
    inJoiningOrder(dueColliders_);
}

void WorldState::catchUp() {
    if (caughtUp != epoch) {
        flush();
        return;
    }
    for (ColliderState* c : fresh) refreshOne(*c->collider);
    joinWaitingStatics();
}

void WorldState::refreshOne(Collider& c) {
    if (!c.state_) return;
    refreshCollider(*c.state_);
    if (c.state_->body) refreshBody(*c.state_->body);
    placeCollider(*c.state_);
}

void WorldState::placeNow(Collider& c) {
    if (c.state_) placeCollider(*c.state_);
}

// Bodies asleep as the step begins keep the step values they had when they
// fell asleep (or were put to sleep): nothing moves them while they sleep.
void WorldState::step(float seconds) {
    flush();
    for (std::vector<BodyState*>* list : {&awake_, &handSlept_})
        for (BodyState* b : *list)
            if (!b->body->isActive()) beginStep(*b, seconds);
    handSlept_.clear();
    awake_.clear();
    stepSeconds_ = seconds;
    world->stepSimulation(seconds, 0);
    if (stepsSinceStaticChange_ >= 0 && ++stepsSinceStaticChange_ >= kStepsBeforeFixedTreeRebuild) {
        // Only the fixed tree: the library keeps the moving one in shape itself, and
        // rebuilding a small tree whole costs the cube of its leaves.
        broadphase->m_sets[1].optimizeTopDown(kBottomUpLeaves);
        stepsSinceStaticChange_ = -1;
    }
    nextEpoch();
    for (BodyState* b : awake_)
        if (b->builtKinematic) {
            b->stepLinear = b->body->getLinearVelocity();
            b->stepAngular = b->body->getAngularVelocity();
        }
    writeBack();
    gatherContacts();
}

// Called by the library for each body awake as the step begins, and by the
// step for each that fell asleep since the last.
void WorldState::beginStep(BodyState& b, float seconds) {
    btRigidBody& body = *b.body;
    b.awakeAtStep = body.isActive();
    body.setUserIndex2(b.awakeAtStep ? 1 : 0);  // read by the reports
    if (b.awakeAtStep) {
        awake_.push_back(&b);
        if (b.hasDormantPairs) wokeWithDormant_.push_back(&b);
    }
    if (!b.builtKinematic && body.isActive()) {
        const RigidBody& r = *b.component;
        body.setLinearVelocity(body.getLinearVelocity() / (1.0f + std::max(r.drag, 0.0f) * seconds));
        btVector3 spin = body.getAngularVelocity() + b.pendingAngularAcceleration * body.getAngularFactor() * seconds;
        body.setAngularVelocity(spin / (1.0f + std::max(r.angularDrag, 0.0f) * seconds));
    }
    b.pendingAngularAcceleration.setZero();
    b.stepLinear = body.getLinearVelocity();
    b.stepAngular = body.getAngularVelocity();
    b.stepCenter = body.getCenterOfMassPosition();
}

void WorldState::handSlept(BodyState& b) {
    b.pendingAngularAcceleration.setZero();
    handSlept_.push_back(&b);
}

void WorldState::writeBack() {
    std::vector<BodyState*>& moved = moved_;
    moved.clear();
    // Those awake as the step began, and those woken in it, in joining order.
    for (BodyState* b : awake_)
        if (!b->builtKinematic) moved.push_back(b);
    for (btRigidBody* body : resting_->awakeAtEnd()) {
        auto* b = static_cast<BodyState*>(body->getUserPointer());
        if (!b->builtKinematic && !b->awakeAtStep) moved.push_back(b);
    }
    inJoiningOrder(moved);
    // Parents first, so that a child body's pose is not carried off by its parent's afterwards.
    std::stable_sort(moved.begin(), moved.end(), [](const BodyState* x, const BodyState* y) {
        return depthOf(x->component->object()) < depthOf(y->component->object());
    });
    for (BodyState* b : moved) {
        const btTransform pose = b->body->getWorldTransform() * b->principal.inverse();
        b->component->object().setPositionAndRotation(toVec(pose.getOrigin()), toQuat(pose.getRotation()));
    }
    for (BodyState* b : moved) b->syncedVersion = b->component->object().poseVersion();
}

// A moved object's components are sorted by class once per class, not cast one by one.
WorldState::PhysicsKind WorldState::physicsKindOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    for (const auto& [known, kind] : kinds_)
        if (known == type) return kind;
    const PhysicsKind kind = dynamic_cast<const Collider*>(&c)    ? PhysicsKind::Collider
                             : dynamic_cast<const RigidBody*>(&c) ? PhysicsKind::Body
                                                                  : PhysicsKind::Neither;
    kinds_.emplace_back(type, kind);
    return kind;
}

// ---------------------------------------------------------------- ignoring

void WorldState::ignore(const Collider& a, const Collider& b, bool on) {
    if (&a == &b) return;
    dormantDue_ = true;
    const auto key = orderedPair(&a, &b);
    if (!on) {
        ignoredPairs.erase(key);
        return;
    }
    ignoredPairs.insert(key);
    clearManifoldsBetween(a, b);
}

bool WorldState::ignored(const Collider* a, const Collider* b) const {
    if (ignoredPairs.empty() || !a || !b) return false;
    return ignoredPairs.count(orderedPair(a, b)) != 0;
}

btCollisionObject* WorldState::libraryObjectOf(const ColliderState& c) const {
    if (c.standalone) return c.standalone.get();
    return c.body && c.body->inWorld ? c.body->body.get() : nullptr;
}

// Points found before the pair was ignored would otherwise keep pushing.
void WorldState::clearManifoldsBetween(const Collider& a, const Collider& b) {
    btCollisionObject* oa = a.state_ ? libraryObjectOf(*a.state_) : nullptr;
    btCollisionObject* ob = b.state_ ? libraryObjectOf(*b.state_) : nullptr;
    if (!oa || !ob || !oa->getBroadphaseHandle() || !ob->getBroadphaseHandle()) return;
    btBroadphasePair* pair =
        broadphase->getOverlappingPairCache()->findPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle());
    if (!pair || !pair->m_algorithm) return;
    btManifoldArray manifolds;
    pair->m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}

// ---------------------------------------------------------------- lookups

ColliderState* WorldState::colliderOf(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    if (object->getUserIndex() == kColliderOwner) return static_cast<ColliderState*>(object->getUserPointer());
    if (object->getUserIndex() != kBodyOwner) return nullptr;
    auto* b = static_cast<BodyState*>(object->getUserPointer());
    if (childIndex >= 0 && childIndex < int(b->parts.size())) return b->parts[std::size_t(childIndex)];
    return b->parts.size() == 1 ? b->parts.front() : nullptr;
}

ColliderState* WorldState::colliderOf(const btCollisionObjectWrapper* w) const {
    if (!w) return nullptr;
    // Our shapes know their collider; triangles of a mesh or terrain do not, but their object does.
    if (auto* c = static_cast<ColliderState*>(w->getCollisionShape()->getUserPointer())) return c;
    return colliderOf(w->getCollisionObject(), w->m_index);
}

bool WorldState::passes(const ColliderState& c, const QueryFilter& filter) const {
    if (filter.skipTriggers && c.builtTrigger) return false;
    if (!filter.mask.contains(c.collider->object().layer())) return false;
    return !filter.skipHitObject || &c.hitObject() != filter.skipHitObject;
}

bool WorldState::mayPass(const btCollisionObject* object, const QueryFilter& filter) const {
    if (object->getUserIndex() == kColliderOwner) return passes(*static_cast<const ColliderState*>(object->getUserPointer()), filter);
    if (object->getUserIndex() != kBodyOwner) return false;
    // A body's parts may differ in layer; they are filtered one by one afterwards.
    return &static_cast<const BodyState*>(object->getUserPointer())->component->object() != filter.skipHitObject;
}

Bounds WorldState::boundsOf(const ColliderState& c) const {
    btTransform pose;
    if (c.standalone) {
        pose = c.standalone->getWorldTransform();
    } else {
        const auto index = std::find(c.body->parts.begin(), c.body->parts.end(), &c) - c.body->parts.begin();
        pose = c.body->body->getWorldTransform() * c.body->compound->getChildTransform(int(index));
    }
    btVector3 lo, hi;
    c.shape.shape->getAabb(pose, lo, hi);
    return {toVec(lo), toVec(hi)};
}

btVector3 WorldState::velocityAt(const ColliderState& c, const btVector3& point) const {
    if (c.body) return c.body->stepLinear + c.body->stepAngular.cross(point - c.body->stepCenter);
    if (c.isMover()) return toBt(static_cast<const CharacterMover*>(c.collider)->velocity());
    return {0, 0, 0};
}

float WorldState::reachFrom(const btVector3& origin) const {
    btVector3 lo, hi;
    broadphase->getBroadphaseAabb(lo, hi);
    float reach = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
        const btVector3 p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(), (corner & 4) ? hi.z() : lo.z());
        reach = std::max(reach, (p - origin).length());
    }
    return reach + 1.0f;
}

}  // namespace physics_detail

// ---------------------------------------------------------------- the subsystem

using physics_detail::WorldState;

PhysicsWorld& PhysicsWorld::instance() { return EnginePart<PhysicsWorld>::get(); }

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<WorldState>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::frameStart() { state_->nextEpoch(); }

void PhysicsWorld::physicsStep(float step) {
    if (step > 0.0f) state_->step(step);
}

void PhysicsWorld::physicsReports() { state_->deliverReports(); }

void PhysicsWorld::objectDestroying(SceneObject& object) { state_->removeUnder(object); }

void PhysicsWorld::sceneUnloading() {
    state_->reports.clear();
    // A set: a scene may have tens of thousands of roots, each collider asks.
    std::unordered_set<const SceneObject*> sceneRoots;
    for (auto& r : World::get().roots()) sceneRoots.insert(r.get());
    state_->removeAll([&sceneRoots](SceneObject& o) { return sceneRoots.count(&o.root()) != 0; });
}

void PhysicsWorld::reset() { state_->clear(); }

Vec3 PhysicsWorld::gravity() const { return state_->gravity; }

void PhysicsWorld::setGravity(Vec3 g) { state_->setGravity(g); }

void PhysicsWorld::ignoreContacts(const Collider& a, const Collider& b, bool ignore) { state_->ignore(a, b, ignore); }

TriangleMesh PhysicsWorld::staticSurfaces() {
    state_->flush();
    TriangleMesh surfaces;
    for (auto& c : state_->colliders) {
        if (c->body || c->builtTrigger || c->isMover()) continue;
        const SceneObject& o = c->collider->object();
        appendSurface(c->built.scaled(c->builtScale), o.position(), o.rotation(), surfaces);
    }
    return surfaces;
}

int PhysicsWorld::colliderCount() const { return int(state_->colliders.size()); }

int PhysicsWorld::bodyCount() const { return int(state_->bodies.size()); }
