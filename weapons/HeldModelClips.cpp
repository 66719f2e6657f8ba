/*
 * Plays an action clip on the animation players of an object's direct children and then lets each
 * return to idle. Both entry points walk the children through forEachHeldModel and pass a clip the
 * model has to playOnce.
 */
#include "weapons/HeldModelClips.h"

#include <memory>

#include "platform/components/AnimationPlayer.h"
#include "platform/core/SceneObject.h"

namespace {
const std::string kIdleClip = "idle";
constexpr float kBackToIdleFade = 0.1f;

void playOnce(AnimationPlayer& model, const std::string& action, float seconds) {
    const float length = model.clipLength(action);
    // A 3 s clip asked to last 2 s runs at 1.5; without a wanted time, or with a clip of no
    // length, the speed is 1.
    model.setClipSpeed(action, seconds > 0.0f && length > 0.0f ? length / seconds : 1.0f);
    model.setClipWrapMode(action, WrapMode::Once);
    model.rewind(action);
    model.play(action);
    model.crossFadeQueued(kIdleClip, kBackToIdleFade);
}

template <class Pick>
void forEachHeldModel(SceneObject* animationObject, Pick pick) {
    if (!animationObject) return;
    for (const std::unique_ptr<SceneObject>& child : animationObject->children())
        if (AnimationPlayer* model = child->get<AnimationPlayer>()) pick(*model);
}
}  // namespace

namespace heldModels {

void play(SceneObject* animationObject, const std::string& action, float seconds) {
    forEachHeldModel(animationObject, [&](AnimationPlayer& model) {
        if (model.hasClip(action)) playOnce(model, action, seconds);
    });
}

void playFirstOf(SceneObject* animationObject, std::initializer_list<std::string> actions) {
    forEachHeldModel(animationObject, [&](AnimationPlayer& model) {
        for (const std::string& action : actions) {
            if (!model.hasClip(action)) continue;
            playOnce(model, action, 0.0f);
            // Leaves only this model's callback; the walk goes on with the next child.
            return;
        }
    });
}

}  // namespace heldModels
