/*
 * Handles the first contact of a projectile and ignores later ones through struck_. It spawns a
 * short-lived effect, removes its own rigid body and, on a hit box, lowers the shared player
 * health and destroys itself.
 */
#include "weapons/MGERocketCollision.h"

#include "flow/GameController.h"
#include "flow/GameNames.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/RigidBody.h"

namespace {
constexpr float kImpactSeconds = 3.0f;
}  // namespace

void MGERocketCollision::describe(ClassBuilder<MGERocketCollision>& c) {
    c.field("createThis", &MGERocketCollision::createThis)
        .field("PlayerDamageAmmount", &MGERocketCollision::PlayerDamageAmmount)
        .field("playerTank", &MGERocketCollision::playerTank);
}
REGISTER_COMPONENT(MGERocketCollision);

void MGERocketCollision::onContactBegin(const Contact& contact) {
    if (struck_) return;
    struck_ = true;
    World& world = World::get();
    SceneObject& rocket = object();
    // The delayed destroy applies to the new effect, not to the rocket.
    if (createThis) world.destroy(world.instantiate(*createThis, rocket.position(), rocket.rotation()), kImpactSeconds);
    if (RigidBody* body = rocket.get<RigidBody>()) world.destroy(body);

    SceneObject& struck = contact.collider->object();
    // The health is charged only while an object tagged as main camera exists; on other strikes
    // the rocket object stays in the scene without its body.
    if (struck.hasTag(Tag::HitBox) && world.findByTag(Tag::MainCamera)) {
        GameController::playerHealth -= PlayerDamageAmmount;
        world.destroy(&rocket);
        playerTank = &struck;
    }
}
