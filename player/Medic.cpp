/*
 * Handles a touch in a fixed order: the tag check on the collider's own object, the heal message,
 * the sound at the pickup's position and, last, the removal of the pickup.
 */
#include "player/Medic.h"

#include "flow/GameNames.h"
#include "platform/audio/OneShotAudio.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

void Medic::describe(ClassBuilder<Medic>& c) {
    c.field("hitPoints", &Medic::hitPoints).field("sound", &Medic::sound);
}
REGISTER_COMPONENT(Medic);

void Medic::onTriggerEnter(Collider& other) {
    SceneObject& toucher = other.object();
    if (!toucher.hasTag(Tag::Player)) return;
    sendUpwards(toucher, Message::Medic, hitPoints);
    playClipAt(sound, object().position());
    World::get().destroy(&object());
}
