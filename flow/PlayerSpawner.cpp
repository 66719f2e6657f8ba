/*
 * Creates the player from its template at the origin, names it, moves it to a randomly picked
 * destination and hides this object's own renderer. Without a template nothing happens, and the
 * renderer stays as it was.
 */
#include "flow/PlayerSpawner.h"

#include "flow/GameNames.h"
#include "platform/components/Renderer.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/base/Random.h"

void PlayerSpawner::describe(ClassBuilder<PlayerSpawner>& c) {
    c.field("Player", &PlayerSpawner::Player)
        .field("destination", &PlayerSpawner::destination)
        .op<&PlayerSpawner::SpawnPlayer>("SpawnPlayer");
}
REGISTER_COMPONENT(PlayerSpawner);

void PlayerSpawner::SpawnPlayer() {
    if (!Player) return;
    SceneObject* spawned = World::get().instantiate(*Player, Vec3{}, Quat::identity());
    spawned->setName(ObjectName::Player);
    const int pick = Random::instance().index(destination.size());
    // A negative pick or an empty entry in destination leaves the player at the origin.
    if (pick >= 0 && destination[std::size_t(pick)]) spawned->setPosition(destination[std::size_t(pick)]->position());
    hideOwnMesh();
}

void PlayerSpawner::hideOwnMesh() {
    if (Renderer* mesh = object().get<Renderer>()) mesh->setVisible(false);
}
