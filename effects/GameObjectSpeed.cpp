/*
 * Takes the distance moved between two physics ticks as the speed and, when a trigger contact
 * begins above the ramming threshold, broadcasts damage in proportion to it to enemies and metal
 * objects.
 */
#include "effects/GameObjectSpeed.h"

#include "flow/GameNames.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace {
// Distance per physics tick, not per second, so it depends on the tick length.
constexpr float kRammingSpeed = 0.2f;
constexpr float kDamagePerSpeed = 3000.0f;
}  // namespace

void GameObjectSpeed::describe(ClassBuilder<GameObjectSpeed>& c) {
    c.field("speed", &GameObjectSpeed::speed).field("lastPosition", &GameObjectSpeed::lastPosition);
}
REGISTER_COMPONENT(GameObjectSpeed);

void GameObjectSpeed::onPhysicsTick() {
    const Vec3 position = object().position();
    speed = distance(position, lastPosition);
    lastPosition = position;
}

void GameObjectSpeed::onTriggerEnter(Collider& other) {
    SceneObject& target = other.object();
    // At a speed of 0.3 the damage is 900; exactly 0.2 does nothing.
    if (speed > kRammingSpeed && canBeRammed(target))
        broadcastMessage(target, Message::ApplyDamage, speed * kDamagePerSpeed);
}

bool GameObjectSpeed::canBeRammed(const SceneObject& target) {
    return target.hasTag(Tag::Enemy) || target.hasTag(Tag::Metal);
}
