/*
 * Exposes the state of one named clip as readable fields. Each read looks up the AnimationPlayer
 * on the probe's own object again, so the answer follows a player added or removed later. Without
 * a player, playing reads false and both length and time read 0.
 */
#include "tests/support/AnimationProbe.h"

#include "platform/components/AnimationPlayer.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

// Only clip can be set; the other three have empty setters, so a written value is dropped.
void AnimationProbe::describe(ClassBuilder<AnimationProbe>& c) {
    c.field("clip", &AnimationProbe::clip)
        .property("playing", [](const AnimationProbe& p) { return p.playing(); }, [](AnimationProbe&, bool) {})
        .property("length", [](const AnimationProbe& p) { return p.length(); }, [](AnimationProbe&, float) {})
        .property("time", [](const AnimationProbe& p) { return p.time(); }, [](AnimationProbe&, float) {});
}
REGISTER_COMPONENT(AnimationProbe);

bool AnimationProbe::playing() const {
    const AnimationPlayer* a = object().get<AnimationPlayer>();
    return a && a->isPlaying(clip);
}

float AnimationProbe::length() const {
    const AnimationPlayer* a = object().get<AnimationPlayer>();
    return a ? a->clipLength(clip) : 0.0f;
}

float AnimationProbe::time() const {
    const AnimationPlayer* a = object().get<AnimationPlayer>();
    return a ? a->clipTime(clip) : 0.0f;
}
