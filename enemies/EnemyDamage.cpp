/*
 * Takes hits off a health pool and sends each one down one of two paths: a hit survived may show
 * smoke and plays hitSound, while a lethal one goes to die(), which puts a short-lived wreck in
 * the helicopter's place. Both paths end in PlaySound, which sounds the clip on an object of its
 * own, so the killing sound does not need this object's audio source.
 */
#include "enemies/EnemyDamage.h"

#include "flow/GameNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OneShotAudio.h"
#include "platform/base/Random.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace {
constexpr float kSmokeHealth = 50.0f;
constexpr float kWreckSeconds = 6.0f;
constexpr float kSoundMinDistance = 200.0f;
constexpr float kSoundMaxDistance = 1000.0f;
constexpr float kMinPitch = 0.95f;
constexpr float kMaxPitch = 1.05f;
}  // namespace

void EnemyDamage::describe(ClassBuilder<EnemyDamage>& c) {
    c.field("damageObject", &EnemyDamage::damageObject)
        .field("enemy", &EnemyDamage::enemy)
        .field("smokeEffect", &EnemyDamage::smokeEffect)
        .field("hitSound", &EnemyDamage::hitSound)
        .field("damageSound", &EnemyDamage::damageSound)
        .field("health", &EnemyDamage::health)
        .op<&EnemyDamage::EnemyHit>(Message::EnemyHit);
}
REGISTER_COMPONENT(EnemyDamage);

void EnemyDamage::EnemyHit(float damageAmmount) {
    health -= damageAmmount;
    // Tested before the smoke, so a lethal hit plays only damageSound. From 60 health, a hit of 15
    // leaves 45 and shows smoke; another 45 gives exactly 0, which counts as dead.
    if (health <= 0.0f) {
        die();
        return;
    }
    if (health <= kSmokeHealth && smokeEffect) smokeEffect->setActive(true);
    PlaySound(object().position(), hitSound);
}

void EnemyDamage::die() {
    World& world = World::get();
    if (damageObject) {
        const Vec3 at = enemy ? enemy->position() : object().position();
        world.destroy(world.instantiate(*damageObject, at, Quat::identity()), kWreckSeconds);
    }
    world.destroy(&object());
    if (SceneObject* helicopter = object().parent()) world.destroy(helicopter);
    PlaySound(object().position(), damageSound);
}

void EnemyDamage::PlaySound(Vec3 position, ClipRef clip) {
    // Up to 5 percent either way, so repeated hits with the same clip differ slightly.
    const float pitch = Random::instance().range(kMinPitch, kMaxPitch);
    SceneObject* holder = playClipAt(std::move(clip), position, 1.0f, pitch);
    if (AudioSource* source = holder ? holder->get<AudioSource>() : nullptr) {
        source->minDistance = kSoundMinDistance;
        source->maxDistance = kSoundMaxDistance;
    }
}
