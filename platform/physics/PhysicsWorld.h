#pragma once
// The physics world: the seam to the physics library. Each physics tick it
// moves into the library the transforms that code moved, steps once by exactly
// the physics step, writes body poses back to their objects, and then reports
// the contacts and trigger overlaps that began, stayed or ended.
//
// Queries see colliders as soon as they are created; fields written and
// transforms moved by code reach them at the next frame or step, or at once
// through Physics::catchUpWithScene().
//
// Reports go to the components of the collider's object and of its body's
// object, only to enabled components that have had their first tick, one
// report per pair of colliders. A collider that leaves the world (disabled,
// deactivated, destroyed) ends its pairs without reports.
#include <cstdint>
#include <memory>

#include "platform/core/EnginePart.h"
#include "platform/core/World.h"
#include "platform/physics/TriangleMesh.h"

class Collider;

namespace physics_detail {
struct WorldState;
}

class PhysicsWorld final : public EngineSubsystem {
public:
    static PhysicsWorld& instance();
    ~PhysicsWorld() override;

    void frameStart() override;
    void physicsStep(float step) override;
    void physicsReports() override;
    void objectDestroying(SceneObject& object) override;
    void sceneUnloading() override;
    void reset() override;

    Vec3 gravity() const;
    void setGravity(Vec3 g);
    void ignoreContacts(const Collider& a, const Collider& b, bool ignore);

    // The surfaces of the static, solid colliders in the world, for the navigation bake.
    TriangleMesh staticSurfaces();
    int colliderCount() const;
    int bodyCount() const;

    physics_detail::WorldState& state() { return *state_; }

    // Made by the engine's assembly only.
    PhysicsWorld();

private:
    std::unique_ptr<physics_detail::WorldState> state_;
};
