/*
 * Both ways of setting the mine off, a step into the trigger and an ApplyDamage message, end in
 * the Explosion sequence, where the callFunction flag lets only the first arrival through.
 */
#include "effects/LandMineDamage.h"

#include "flow/GameNames.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace {
constexpr double kGoOffDelay = 0.1;
constexpr double kFuseSeconds = 0.5;
}  // namespace

void LandMineDamage::describe(ClassBuilder<LandMineDamage>& c) {
    c.field("hitPoints", &LandMineDamage::hitPoints)
        .field("explosion", &LandMineDamage::explosion)
        .field("callFunction", &LandMineDamage::callFunction)
        .op<&LandMineDamage::Explosion>("Explosion")
        .op<&LandMineDamage::ApplyDamage>(Message::ApplyDamage);
}
REGISTER_COMPONENT(LandMineDamage);

// Two who step on it at once are both hurt; it still goes off once.
void LandMineDamage::onTriggerEnter(Collider& other) {
    SceneObject& stepper = other.object();
    if (stepper.hasTag(Tag::Enemy)) {
        sendUpwards(stepper, Message::ApplyDamage, hitPoints);
        startSequence(Explosion());
    } else if (stepper.hasTag(Tag::Player)) {
        sendUpwards(stepper, Message::PlayerDamage, hitPoints);
        startSequence(Explosion());
    }
}

Sequence LandMineDamage::Explosion() {
    // No wait separates the test from the set, so a second stepper, or a fuse that burns out
    // during the 0.1 s delay, finds the flag set and ends here.
    if (callFunction) co_return;
    callFunction = true;
    co_await wait(kGoOffDelay);
    if (explosion) World::get().instantiate(*explosion, object().position(), object().rotation());
    // Last, because the template is placed at the mine's own position and rotation.
    World::get().destroy(&object());
}

Sequence LandMineDamage::ApplyDamage() {
    co_await wait(kFuseSeconds);
    co_await Explosion();
}
