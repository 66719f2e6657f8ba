/*
 * A contact counts only if the other object's name matches the rocket's exactly; other contacts
 * are ignored.
 */
#include "vehicles/VehicleCollision.h"

#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/Contact.h"

namespace {
// Compared whole, suffix included, so renaming the rocket would stop the effect without any error.
constexpr const char* kRocketName = "RocketRPG(Clone)";
constexpr float kExplosionSeconds = 6.0f;
}  // namespace

void VehicleCollision::describe(ClassBuilder<VehicleCollision>& c) { c.field("explosion", &VehicleCollision::explosion); }
REGISTER_COMPONENT(VehicleCollision);

void VehicleCollision::onContactBegin(const Contact& contact) {
    if (!contact.object || contact.object->name() != kRocketName) return;
    SceneObject* effect = explosion.get();
    if (!effect) return;
    effect->setActive(true);
    // The removal is delayed, so the effect stays visible meanwhile.
    World::get().destroy(effect, kExplosionSeconds);
}
