#pragma once
// Footstep sounds of the player's body, chosen by the tag of the collider it
// walks on, with a rhythm and volume that follow the gait and stance: running
// loud and quick, walking, crouching quiet and slow, prone silent. One step
// plays at a time. Sits on the player object after the movement controller,
// whose contact handler sets `grounded` in the same physics step.
//
// Scene fields:
//   concrete, wood, dirt, metal   footstep clips per surface ("Concrete" and untagged use concrete)
//   step                          a new step may start
//   audioStepLengthCrouch/Walk/Run  seconds between steps
//   walkSpeed                     carried, unused
//   runSpeed                      steps count as running above this less 2
//   controller                    the movement controller: grounded and stance
#include <optional>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class RigidController;

class FootStepsRigidbody : public Component {
public:
    std::vector<ClipRef> concrete;
    std::vector<ClipRef> wood;
    std::vector<ClipRef> dirt;
    std::vector<ClipRef> metal;
    bool step = true;
    float audioStepLengthCrouch = 0.65f;
    float audioStepLengthWalk = 0.45f;
    float audioStepLengthRun = 0.25f;
    float walkSpeed = 8.0f;
    float runSpeed = 12.0f;
    Ref<RigidController> controller;

    static void describe(ClassBuilder<FootStepsRigidbody>& c);

    void onContactBegin(const Contact& contact) override;
    void onContactStay(const Contact& contact) override;

private:
    void stepOn(const Contact& contact);
    const std::vector<ClipRef>& clipsFor(const SceneObject& surface) const;
    struct StepGait {
        float volume;
        float pause;
    };
    std::optional<StepGait> gaitOfStep() const;
    Sequence Step(std::vector<ClipRef> clips);
    float bodySpeed() const;
};
