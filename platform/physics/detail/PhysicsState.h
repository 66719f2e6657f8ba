#pragma once
// Private to platform/physics: the library's side of the physics world. No
// public header includes this file.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/LayerMask.h"
#include "platform/core/Lifetime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"

namespace physics_detail {

constexpr std::uint64_t kNeverSynced = ~std::uint64_t(0);
// What a library object's user pointer points at.
enum OwnerKind : int { kNoOwner = 0, kColliderOwner = 1, kBodyOwner = 2 };

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vec3 position, Quat rotation) { return btTransform(toBt(rotation), toBt(position)); }
// An object's world pose without its scale (scale goes into the shapes).
inline btTransform poseOf(const SceneObject& o) { return toBt(o.position(), o.rotation()); }

// A library shape and the data it reads from, which must live as long as it.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::vector<float> heights;
};
// `solidHull`: meshes become their convex hull (for meshes on bodies).
BuiltShape buildShape(const ColliderShape& scaled, bool solidHull);
// From the object's pose to the library shape's own origin.
btTransform shapeOffset(const ColliderShape& scaled);

struct BodyState;

struct ColliderState {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;
    BodyState* body = nullptr;  // the body it moves with (a part, or a trigger riding it)
    ColliderShape built;        // the unscaled description the shape was made from
    Vec3 builtScale{1, 1, 1};
    bool builtTrigger = false;
    float volume = 0.0f;
    BuiltShape shape;
    btTransform offset = btTransform::getIdentity();
    // Static colliders, triggers and movers are objects of their own; body parts are not.
    std::unique_ptr<btCollisionObject> standalone;
    btTransform partPose = btTransform::getIdentity();  // a part's pose in its body object's frame
    std::uint64_t syncedVersion = kNeverSynced;
    // Its object's pose version as the last flush read it (poses do not move during a flush).
    std::uint64_t flushVersion = kNeverSynced;
    // Counts its library objects: a pair kept asleep is valid only while both sides keep theirs.
    std::uint32_t presence = 0;
    // Its place among the static objects waiting to join the library world, if it waits.
    std::size_t joinSlot = kNotWaiting;
    static constexpr std::size_t kNotWaiting = ~std::size_t(0);

    bool isPart() const { return body && !standalone; }
    bool isMover() const { return collider->movesItself(); }
    SceneObject& hitObject() const;
};

struct BodyState {
    RigidBody* component = nullptr;
    std::uint64_t serial = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    // The compound's only child when it sits exactly in the body's frame: pairs
    // meet that shape directly, without the compound's own pass (see nearCallback).
    const btCollisionShape* loneShape = nullptr;
    btEmptyShape emptyShape;
    std::vector<ColliderState*> parts;  // in compound child order
    std::vector<ColliderState*> riders;  // triggers and kinematic standalones moving with it
    // The centre-of-mass frame in the object's frame: the library body sits there.
    btTransform principal = btTransform::getIdentity();
    btVector3 inertia{0, 0, 0};
    Vec3 computedCenter{};
    Vec3 computedInertia{};
    float builtMass = 0.0f;
    bool builtKinematic = false;
    AxisFlags builtFreezePosition, builtFreezeRotation;
    bool builtGravity = true;
    bool needsRebuild = true;
    bool inWorld = false;
    bool awakeAtStep = false;
    std::uint64_t syncedVersion = kNeverSynced;
    std::uint32_t presence = 0;  // as ColliderState::presence, for its parts
    // Velocities as the step began, for the speed at which contacts meet.
    btVector3 stepLinear{0, 0, 0}, stepAngular{0, 0, 0}, stepCenter{0, 0, 0};
    btVector3 pendingAngularAcceleration{0, 0, 0};
};

struct QueryFilter {
    LayerMask mask;
    bool skipTriggers = false;
    const SceneObject* skipHitObject = nullptr;
    // Public sweeps ignore what the shape already overlaps where it starts; a
    // mover instead ignores only surfaces it is moving away from.
    bool skipStartOverlaps = true;
    bool onlyApproaching = false;
    btVector3 direction{0, 0, 0};
};

struct SweepHit {
    float fraction = 1.0f;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    ColliderState* collider = nullptr;
};

// One touching pair of colliders, `a` the one that joined the world first.
struct PairPoint {
    btVector3 onA, onB;
    btVector3 normalOnB;  // from b towards a
    float separation;
};
using PairKey = std::pair<std::uint64_t, std::uint64_t>;
struct PairTouch {
    static constexpr int kMostPoints = 4;  // what one library manifold holds
    PairKey key{};
    ColliderState* a = nullptr;
    ColliderState* b = nullptr;
    bool trigger = false;
    std::array<PairPoint, kMostPoints> points{};
    int pointCount = 0;
    float closest = 0.0f;
    // Each side's library objects when the points were taken.
    std::uint32_t presenceA = 0, presenceB = 0;
    // Whether any component on either side answers "stay", as of a component-set version.
    bool stayWanted = true;
    std::uint64_t stayCheckedAt = ~std::uint64_t(0);
};

enum class Phase { Begin, Stay, End };
struct Report {
    Phase phase;
    Ref<Collider> a, b;
    PairTouch touch;  // without points at the end
};

class PairFilter;

// One joint component and the library constraint made for it, if its bodies are there.
struct JointState {
    Joint* component = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;  // null: held to the world
    // The joint frame in each object's own space (in the world when held to it), taken at the first link.
    bool framesTaken = false;
    const RigidBody* framedWith = nullptr;  // compared, never followed
    bool framedWithBody = false;
    btTransform frameInOwn = btTransform::getIdentity();
    btTransform frameInOther = btTransform::getIdentity();
};

struct WorldState {
    WorldState();
    ~WorldState();

    // Everything goes, and the library world starts afresh so that a run
    // repeats to the last bit.
    void clear();

    void addCollider(Collider& c);
    // `batch`: the caller drops the emptied entries from the lists afterwards.
    void removeCollider(Collider& c, bool batch = false);
    void addBody(RigidBody& r);
    void removeBody(RigidBody& r, bool batch = false);
    void removeUnder(SceneObject& root);
    void removeAll(const std::function<bool(SceneObject&)>& belongs);
    void forget(const Collider& c);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    // Links the joints whose bodies are both in the world; every flush ends here.
    void refreshJoints();
    float jointAngle(JointState& j) const;

    // Brings the library up to date with the scene: changed fields, changed
    // hierarchy, transforms that code moved. Every step starts here.
    void flush();
    // Queries catch up once per frame and after each step (and with colliders
    // that joined since): polling every collider for every query would cost
    // more than the queries.
    void catchUp();
    void nextEpoch() { ++epoch; }
    // Brings one collider (and its body) up to date.
    void refreshOne(Collider& c);
    void placeNow(Collider& c);
    // Rebuilds one body if its parts or mass settings changed.
    // `partsFresh`: its colliders' fields were compared a moment ago (in the same flush).
    void prepare(BodyState& b, bool partsFresh = false);
    // Prepares the bodies that membership changes took out of the world.
    void prepareWaiting();
    void markRebuild(BodyState& b);
    void step(float seconds);
    void setGravity(Vec3 g);

    void ignore(const Collider& a, const Collider& b, bool on);
    bool ignored(const Collider* a, const Collider* b) const;

    ColliderState* colliderOf(const btCollisionObject* object, int childIndex) const;
    ColliderState* colliderOf(const btCollisionObjectWrapper* wrapper) const;
    bool passes(const ColliderState& c, const QueryFilter& filter) const;
    // Before the library's exact test: whether anything of this object could pass.
    bool mayPass(const btCollisionObject* object, const QueryFilter& filter) const;
    Bounds boundsOf(const ColliderState& c) const;
    btVector3 velocityAt(const ColliderState& c, const btVector3& point) const;
    // How far a query from `origin` must reach to cover the whole world.
    float reachFrom(const btVector3& origin) const;

    void gatherContacts();
    void deliverReports();

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<PairFilter> pairFilter;

    std::vector<std::unique_ptr<ColliderState>> colliders;  // in joining order
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<std::unique_ptr<JointState>> joints;
    std::set<std::pair<const Collider*, const Collider*>> ignoredPairs;
    std::vector<PairTouch> touching;  // sorted by key
    std::vector<Report> reports;      // gathered after a step
    std::vector<Report> delivering;   // being delivered now
    Vec3 gravity;
    std::uint64_t nextSerial = 1;
    std::uint64_t epoch = 1;
    std::uint64_t caughtUp = 0;
    // Joined since the last flush: code often sets their fields just after adding them.
    std::vector<ColliderState*> fresh;
    // Bodies out of the world or due a rebuild since membership last changed.
    std::vector<BodyState*> waiting;

private:
    void createLibraryWorld();
    void destroyLibraryWorld();
    BodyState* bodyFor(const Collider& c) const;
    static void collectColliders(SceneObject& o, std::vector<ColliderState*>& out);
    void refreshCollider(ColliderState& c);
    void refreshShape(ColliderState& c);
    static bool shapeChanged(const ColliderState& c);
    void rebuildCollider(ColliderState& c, const ColliderShape& shape, Vec3 scale, BodyState* body);
    void detach(ColliderState& c);
    void makeStandalone(ColliderState& c);
    void placeCollider(ColliderState& c);
    void placeColliderAt(ColliderState& c, std::uint64_t version);
    void refreshBody(BodyState& b, bool partsFresh = false);
    void rebuildBody(BodyState& b);
    void applyBodySettings(BodyState& b);
    void teleport(BodyState& b);
    void takeOut(BodyState& b);
    void putIn(BodyState& b);
    void writeBack();
    void dropPairsOf(const ColliderState& c);
    void dropPairsOfRemoved();
    void unlink(JointState& j);
    // A body leaving the library world takes its constraints with it.
    void unlinkJointsOn(const BodyState& b);
    void refreshJoint(JointState& j);
    void takeFrames(JointState& j, const RigidBody* other);
    void link(JointState& j, BodyState& a, BodyState* b);
    void clearManifoldsBetween(const Collider& a, const Collider& b);
    btCollisionObject* libraryObjectOf(const ColliderState& c) const;
    btTransform worldPoseOf(const ColliderState& c) const;
    void fillContact(Contact& contact, const PairTouch& touch, bool forA) const;
    void gatherAwakePoints();
    // A pair no new point was found for: kept while both sides slept through the step, else ended.
    void carryOrEnd(PairTouch& pair);
    void report(Phase phase, PairTouch& pair);
    bool stayWanted(PairTouch& pair) const;
    void deliverSide(const Report& r, bool forA);
    // Kept between steps so that reports allocate nothing once warmed up.
    std::vector<PairTouch> gathered_;
    std::vector<PairTouch> stillTouching_;
    std::vector<PairTouch> begun_;
    std::vector<std::pair<PairKey, std::size_t>> order_;
    std::size_t kept_ = 0;
    std::vector<Component*> listeners_;
    std::vector<BodyState*> moved_;
    int stepsSinceStaticChange_ = -1;  // -1: the broadphase's fixed tree is up to date
    // Static objects made since the last catch-up, joining the library world together.
    std::vector<ColliderState*> waitingStatics_;
    void joinWaitingStatics();
    void stopWaiting(ColliderState& c);
    Contact contact_;
};

WorldState& worldState();
// Null until something has used physics; destructors must not be the first to.
WorldState* existingWorldState();

// Queries shared by the public query functions and the character mover; the
// caller flushes the world first.
bool sweep(WorldState& ws, const btConvexShape& shape, const btTransform& from, const btTransform& to,
           const QueryFilter& filter, SweepHit& hit);
bool ray(WorldState& ws, const btVector3& from, const btVector3& to, const QueryFilter& filter, SweepHit& hit);
using OverlapVisitor = std::function<void(ColliderState& other, const btManifoldPoint& point, bool probeIsA)>;
void overlap(WorldState& ws, btCollisionShape& shape, const btTransform& at, const QueryFilter& filter,
             const OverlapVisitor& visit);

}  // namespace physics_detail
