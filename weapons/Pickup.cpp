/*
 * Exposes the pickup's kind, amount and prompt text to the scene system.
 */
#include "weapons/Pickup.h"

#include "platform/core/Describe.h"

const std::vector<std::string>& Pickup::pickupTypeNames() {
    // Same order as PickupType, so a name's index equals its enum value; change both together.
    static const std::vector<std::string> names{"Health",  "Rockets",     "Magazines",    "SniperMagazines",
                                                "Shells",  "Projectiles", "StickGrenades"};
    return names;
}

void Pickup::describe(ClassBuilder<Pickup>& c) {
    c.field("pickupType", &Pickup::pickupType, pickupTypeNames())
        .field("amount", &Pickup::amount)
        .field("AmmoInfo", &Pickup::AmmoInfo);
}
REGISTER_COMPONENT(Pickup);
