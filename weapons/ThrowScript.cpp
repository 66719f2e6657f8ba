/*
 * Turns the length of a button hold into the force of a throw. The frame tick adds to thePower
 * while increasing is set, and the release hands the total to Shoot, which spawns the ball, pushes
 * it and sets the power back to zero for the next hold. The GUI prints the same running value.
 */
#include "weapons/ThrowScript.h"

#include "flow/GameNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OneShotAudio.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "platform/core/App.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"

namespace {
constexpr const char* kFireButton = "Fire";
// At barSpeed 25, a hold of 1.2 s reaches power 30 and so pitch 1.
constexpr float kPowerPerPitch = 30.0f;
constexpr const char* kDrawLine = "drawing";
// The power readout at the lower left: caption, then the raw value.
constexpr float kCaptionLeft = 40.0f;
constexpr float kValueLeft = 100.0f;
constexpr float kReadoutUp = 100.0f;
constexpr float kReadoutSize = 60.0f;
}  // namespace

void ThrowScript::describe(ClassBuilder<ThrowScript>& c) {
    c.field("thePower", &ThrowScript::thePower)
        .field("increasing", &ThrowScript::increasing)
        .field("shooting", &ThrowScript::shooting)
        .field("barSpeed", &ThrowScript::barSpeed)
        .field("ball", &ThrowScript::ball)
        .field("spawnPos", &ThrowScript::spawnPos)
        .field("shotForce", &ThrowScript::shotForce)
        .field("throwSound", &ThrowScript::throwSound)
        .op<&ThrowScript::Shoot>("Shoot")
        .op<&ThrowScript::DrawWeapon>(Message::DrawWeapon);
}
REGISTER_COMPONENT(ThrowScript);

void ThrowScript::onFrameTick() {
    const InputFace& input = Input::plain();
    if (!shooting) {
        if (input.pressed(kFireButton)) increasing = true;
        if (input.released(kFireButton)) {
            // Cleared before the throw, so the charging step below adds nothing to the power Shoot
            // has just reset.
            increasing = false;
            Shoot(thePower);
        }
    }
    if (increasing) {
        thePower += World::get().deltaTime() * barSpeed;
        if (AudioSource* source = object().get<AudioSource>()) source->pitch = thePower / kPowerPerPitch;
    }
}

void ThrowScript::onGui() {
    const float H = float(App::screenHeight());
    gui::label({kCaptionLeft, H - kReadoutUp, kReadoutSize, kReadoutSize}, " Power: ");
    gui::label({kValueLeft, H - kReadoutUp, kReadoutSize, kReadoutSize}, formatGeneral(thePower));
}

void ThrowScript::Shoot(float power) {
    shooting = true;
    playClipAt(throwSound, object().position());
    // Without a ball or a spawn point the sound still plays and the charge is still spent.
    if (ball && spawnPos) {
        SceneObject* thrown = World::get().instantiate(*ball, spawnPos->position(), spawnPos->rotation());
        // A one-second hold at the default values gives 25 * 5 = 125 units of force along the
        // forward axis.
        if (RigidBody* body = thrown->get<RigidBody>()) body->addForce(spawnPos->forward() * power * shotForce);
    }
    shooting = false;
    thePower = 0.0f;
}

// Answers the draw message with a log line only; charging does not wait for it.
void ThrowScript::DrawWeapon() { logLine(kDrawLine); }
