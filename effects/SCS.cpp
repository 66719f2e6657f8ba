/*
 * Turns the object in the frame tick and places it in the late tick. The player's x and z are
 * copied exactly, while the height alone is eased.
 */
#include "effects/SCS.h"

#include "platform/core/Clock.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

void SCS::describe(ClassBuilder<SCS>& c) {
    c.field("Player", &SCS::Player)
        .field("CloudsSpeed", &SCS::CloudsSpeed)
        .field("distance", &SCS::distance)
        .field("height", &SCS::height)
        .field("heightDamping", &SCS::heightDamping)
        .field("rotationDamping", &SCS::rotationDamping);
}
REGISTER_COMPONENT(SCS);

void SCS::onFrameTick() { object().rotate({0.0f, CloudsSpeed * Clock::deltaTime(), 0.0f}, Space::Self); }

// After the player has moved this frame, so the sky never lags a frame behind.
void SCS::onLateTick() {
    if (!Player) return;
    const Vec3 followed = Player->position();
    const float wantedHeight = followed.y + float(height);
    // Closes heightDamping times the frame time of the remaining gap: a damping of 2 and a 0.02 s
    // frame give 4 percent. At the default 0 the height stays as it is.
    const float newHeight = lerpf(object().position().y, wantedHeight, float(heightDamping) * Clock::deltaTime());
    object().setPosition({followed.x, newHeight, followed.z});
}
