/*
 * Each setter walks an object tree through forActiveParts and enables or disables the components
 * that pass its own type test: exclusion for scripts, a cast for renderers and cameras. No earlier
 * state is remembered, so switching on also enables matching components that were disabled before
 * the switch off.
 */
#include "vehicles/RiderSwitches.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/components/Animator.h"
#include "platform/components/Camera.h"
#include "platform/components/Light.h"
#include "platform/components/MeshFilter.h"
#include "platform/components/ParticleEmitter.h"
#include "platform/components/Renderer.h"
#include "platform/core/SceneObject.h"
#include "platform/gui/BarWidget.h"
#include "platform/gui/ScreenText.h"
#include "platform/gui/ScreenTexture.h"
#include "platform/gui/Selectable.h"
#include "platform/gui/Slider.h"
#include "platform/gui/TextLabel.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/WorldText.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace {
// True when the component is one of Kinds or derives from one, since the cast accepts subclasses;
// the fold stops at the first match.
template <class... Kinds>
bool isAnyOf(const Component& c) {
    return ((dynamic_cast<const Kinds*>(&c) != nullptr) || ...);
}

template <class Visit>
void forActiveParts(SceneObject& o, const Visit& visit) {
    // An inactive object ends the walk for its whole branch, so parts below it keep whatever
    // enabled state they had.
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components()) visit(*c);
    for (const auto& child : o.children()) forActiveParts(*child, visit);
}
}  // namespace

namespace rider {

// Works by exclusion: a component kind missing from this list counts as a script and is switched
// off with the player's behaviours.
bool isScript(const Component& c) {
    return !isAnyOf<RigidBody, Collider, Camera, AudioListener, AudioSource, Renderer, MeshFilter, Light, ParticleEmitter,
                    AnimationPlayer, Animator, NavAgent, BarWidget, ScreenText, ScreenTexture, Selectable, Slider,
                    TextLabel, UIButton, WorldText>(c);
}

void setScriptsEnabled(SceneObject& root, bool on) {
    forActiveParts(root, [on](Component& c) {
        if (isScript(c)) c.setEnabled(on);
    });
}

void setRenderersEnabled(SceneObject& root, bool on) {
    forActiveParts(root, [on](Component& c) {
        if (auto* r = dynamic_cast<Renderer*>(&c)) r->setEnabled(on);
    });
}

void setCamerasEnabled(SceneObject& root, bool on) {
    forActiveParts(root, [on](Component& c) {
        if (auto* cam = dynamic_cast<Camera*>(&c)) cam->setEnabled(on);
    });
}

}  // namespace rider
