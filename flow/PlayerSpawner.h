#pragma once
// Spawns the player at one of several points, for scenes that place the
// player at run time. Nothing in the game calls SpawnPlayer; scene buttons may.
//
// Scene fields:
//   Player       the player's template
//   destination  the points to choose from, each equally likely
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Lifetime.h"

class Template;

class PlayerSpawner : public Component {
public:
    std::shared_ptr<const Template> Player;
    std::vector<Ref<SceneObject>> destination;

    static void describe(ClassBuilder<PlayerSpawner>& c);

    void SpawnPlayer();

private:
    void hideOwnMesh();
};
