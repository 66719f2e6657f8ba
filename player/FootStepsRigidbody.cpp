/*
 * Plays footsteps while the body touches something. Both contact callbacks lead to stepOn, which
 * starts the Step sequence with the clips of the touched surface. The step flag is the lock
 * between them: Step clears it, plays one clip, waits for the gait's pause and sets it again, so
 * the pause sets the rhythm however often contacts arrive.
 */
#include "player/FootStepsRigidbody.h"

#include "flow/GameNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Describe.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/RigidBody.h"
#include "platform/base/Random.h"
#include "player/RigidController.h"
#include "player/Stance.h"

namespace {
constexpr float kMovingSpeed = 1.0f;  // slower than this makes no steps
// How far below runSpeed still counts as running.
constexpr float kRunMargin = 2.0f;
constexpr float kRunVolume = 1.0f;
constexpr float kWalkVolume = 0.8f;
constexpr float kCrouchVolume = 0.6f;
}  // namespace

void FootStepsRigidbody::describe(ClassBuilder<FootStepsRigidbody>& c) {
    c.field("concrete", &FootStepsRigidbody::concrete)
        .field("wood", &FootStepsRigidbody::wood)
        .field("dirt", &FootStepsRigidbody::dirt)
        .field("metal", &FootStepsRigidbody::metal)
        .field("step", &FootStepsRigidbody::step)
        .field("audioStepLengthCrouch", &FootStepsRigidbody::audioStepLengthCrouch)
        .field("audioStepLengthWalk", &FootStepsRigidbody::audioStepLengthWalk)
        .field("audioStepLengthRun", &FootStepsRigidbody::audioStepLengthRun)
        .field("walkSpeed", &FootStepsRigidbody::walkSpeed)
        .field("runSpeed", &FootStepsRigidbody::runSpeed)
        .field("controller", &FootStepsRigidbody::controller);
}
REGISTER_COMPONENT(FootStepsRigidbody);

void FootStepsRigidbody::onContactBegin(const Contact& contact) { stepOn(contact); }

void FootStepsRigidbody::onContactStay(const Contact& contact) { stepOn(contact); }

void FootStepsRigidbody::stepOn(const Contact& contact) {
    // The controller check here also covers gaitOfStep, which uses the pointer unchecked. A body
    // without a RigidBody has speed 0 and stops here.
    if (!controller || !controller->grounded || bodySpeed() <= kMovingSpeed || !step) return;
    startSequence(Step(clipsFor(contact.collider->object())));
}

const std::vector<ClipRef>& FootStepsRigidbody::clipsFor(const SceneObject& surface) const {
    if (surface.hasTag(Tag::Wood)) return wood;
    if (surface.hasTag(Tag::Dirt)) return dirt;
    if (surface.hasTag(Tag::Metal)) return metal;
    // Untagged surfaces, and those with other tags, sound like concrete.
    return concrete;
}

// Volume and pause of a step at the body's speed now; none when prone.
std::optional<FootStepsRigidbody::StepGait> FootStepsRigidbody::gaitOfStep() const {
    // Tested before the stance, so speed wins: with runSpeed 8, anything above 6 gets the run
    // gait, even crouched.
    if (bodySpeed() > runSpeed - kRunMargin) return StepGait{kRunVolume, audioStepLengthRun};
    if (controller->state == stance::kStanding) return StepGait{kWalkVolume, audioStepLengthWalk};
    if (controller->state == stance::kCrouching) return StepGait{kCrouchVolume, audioStepLengthCrouch};
    return std::nullopt;
}

// A surface without clips keeps the rhythm but makes no sound.
Sequence FootStepsRigidbody::Step(std::vector<ClipRef> clips) {
    // Cleared before the wait, or every further contact would start another step. Each way out
    // must set it again, or the footsteps stop for good.
    step = false;
    AudioSource* source = object().get<AudioSource>();
    const bool audible = source && !clips.empty();
    // Picked only when the list has clips, so index is not asked to choose from none.
    if (audible) source->clip = clips[std::size_t(Random::instance().index(clips.size()))];

    const std::optional<StepGait> gait = gaitOfStep();
    if (!gait) {
        step = true;  // prone: silent
        co_return;
    }
    if (audible) {
        source->volume = gait->volume;
        source->play();
    }
    co_await wait(gait->pause);
    step = true;
}

float FootStepsRigidbody::bodySpeed() const {
    const RigidBody* body = object().get<RigidBody>();
    // The full velocity, vertical part included.
    return body ? length(body->velocity()) : 0.0f;
}
