/*
 * Turns the time a button is held into the strength of a grenade throw. While selected,
 * onFrameTick starts the pull, lets updatePowerBar move the power and, on release, hands that
 * power to ThrowGrenade or plays the pull backwards. ThrowGrenade times the clip, the release and
 * the redraw through DrawWeapon, which sets the power back to 0. Two flags guard this:
 * throwingGrenade shuts out input during a throw, and throwRunning_ follows the life of the
 * sequence itself, so DrawWeapon can tell a throw in progress from one that was cut off.
 */
#include "weapons/GrenadeScript.h"

#include "flow/GameNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/TextFormat.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/components/Renderer.h"
#include "platform/core/App.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "weapons/FirearmParts.h"
#include "weapons/HeldModelClips.h"

namespace {
constexpr const char* kFireButton = "Fire";
// A new pull starts only once the bar has drained below this.
constexpr float kPullThreshold = 5.0f;
constexpr float kThrowFraction = 0.5f;
constexpr float kDrainFactor = 2.0f;
constexpr float kThrowClipSeconds = 0.4f;
constexpr double kThrowToRelease = 0.2;
constexpr double kReleaseToDraw = 1.0;
constexpr float kDrawClipSeconds = 0.9f;
constexpr double kDrawWait = 0.6;
// The two counter lines at the lower right, each a caption and its number.
constexpr float kCaptionRight = 200.0f;
constexpr float kCountRight = 110.0f;
constexpr float kPowerRight = 70.0f;
constexpr float kCountLineUp = 35.0f;
constexpr float kPowerLineUp = 65.0f;
constexpr float kTextWidth = 200.0f;
constexpr float kTextHeight = 80.0f;

// Gives null for an unset reference as well as for an object without a player, so callers need a
// single test.
AnimationPlayer* animOn(const Ref<SceneObject>& o) { return o ? o->get<AnimationPlayer>() : nullptr; }
}  // namespace

void GrenadeScript::describe(ClassBuilder<GrenadeScript>& c) {
    c.field("weaponAnim", &GrenadeScript::weaponAnim)
        .field("idleAnim", &GrenadeScript::idleAnim)
        .field("DrawAnimation", &GrenadeScript::DrawAnimation)
        .field("grenadeThrow", &GrenadeScript::grenadeThrow)
        .field("grenadePull", &GrenadeScript::grenadePull)
        .field("soundDraw", &GrenadeScript::soundDraw)
        .field("grenadeCount", &GrenadeScript::grenadeCount)
        .field("throwForce", &GrenadeScript::throwForce)
        .field("powerIncreaseSpeed", &GrenadeScript::powerIncreaseSpeed)
        .field("powerBarFullWidth", &GrenadeScript::powerBarFullWidth)
        .field("thePower", &GrenadeScript::thePower)
        .field("increasing", &GrenadeScript::increasing)
        .field("throwingGrenade", &GrenadeScript::throwingGrenade)
        .field("grenade", &GrenadeScript::grenade)
        .field("spawnPos", &GrenadeScript::spawnPos)
        .field("grenadeRenderer", &GrenadeScript::grenadeRenderer)
        .field("crosshair", &GrenadeScript::crosshair)
        .field("mySkin", &GrenadeScript::mySkin)
        .field("selected", &GrenadeScript::selected)
        .op<&GrenadeScript::DrawWeapon>(Message::DrawWeapon)
        .op<&GrenadeScript::Deselect>(Message::Deselect)
        .op<&GrenadeScript::ThrowGrenade>("ThrowGrenade");
}
REGISTER_COMPONENT(GrenadeScript);

void GrenadeScript::onFirstTick() {
    // Holds the last pose of the pull for as long as the button stays down.
    if (AnimationPlayer* anim = animOn(weaponAnim)) anim->setClipWrapMode(grenadePull, WrapMode::ClampForever);
}

void GrenadeScript::onFrameTick() {
    // A throw in progress also skips updatePowerBar, so the bar stands still until DrawWeapon
    // clears it.
    if (!selected || grenadeCount <= 0 || throwingGrenade) return;
    const InputFace& input = Input::plain();
    AnimationPlayer* anim = animOn(weaponAnim);
    if (input.pressed(kFireButton) && thePower < kPullThreshold) {
        if (anim) {
            anim->stopAll();
            anim->setClipSpeed(grenadePull, 1.0f);
            anim->crossFade(grenadePull);
        }
        increasing = true;
    }
    if (input.released(kFireButton)) {
        increasing = false;
        if (thePower > powerBarFullWidth * kThrowFraction) {
            // The power is passed by value because updatePowerBar below starts draining the bar in
            // this same frame.
            startSequence(ThrowGrenade(thePower));
        } else if (anim) {
            // The pull played backwards: the pin goes back in.
            anim->setClipSpeed(grenadePull, -1.0f);
            anim->crossFade(grenadePull);
        }
    }
    updatePowerBar();
}

// At a speed of 80 and a width of 100 the bar is full after 1.25 s and passes the throw mark of 50
// after 0.625 s. Once released it drains at 160 per second, so from 50 it takes about 0.28 s to
// fall below the 5 that allows a new pull.
void GrenadeScript::updatePowerBar() {
    const float dt = World::get().deltaTime();
    // The drain below has no floor: at 0.02 s a frame it takes 3.2, so a power of 1 ends at -2.2
    // and is put back to 0 here on the next call.
    if (thePower < 0.0f) thePower = 0.0f;
    if (increasing)
        thePower = clampf(thePower + dt * powerIncreaseSpeed, 0.0f, powerBarFullWidth);
    else if (thePower > 0.0f)
        thePower -= dt * powerIncreaseSpeed * kDrainFactor;
}

void GrenadeScript::onGui() {
    gui::setSkin(mySkin.get());
    const GuiSkin* skin = gui::skin();
    const float W = float(App::screenWidth());
    const float H = float(App::screenHeight());
    gui::label({W - kCaptionRight, H - kCountLineUp, kTextWidth, kTextHeight}, "Grenades : ",
               firearm::labelStyle(skin));
    gui::label({W - kCountRight, H - kCountLineUp, kTextWidth, kTextHeight}, formatWhole(grenadeCount),
               firearm::numberStyle(skin));
    gui::label({W - kCaptionRight, H - kPowerLineUp, kTextWidth, kTextHeight}, "Throwing Power : ",
               firearm::labelStyle(skin));
    // Prints the raw power, which equals a percentage of the bar only while powerBarFullWidth is
    // 100.
    gui::label({W - kPowerRight, H - kPowerLineUp, kTextWidth, kTextHeight}, formatFixed(thePower, 0) + "%",
               firearm::numberStyle(skin));
    firearm::drawHalfSizeCentred(crosshair);
}

Sequence GrenadeScript::ThrowGrenade(float power) {
    // Tested again here because the sequence is also registered as an operation and can be started
    // without passing through onFrameTick.
    if (throwingGrenade || grenadeCount <= 0) co_return;
    throwingGrenade = true;
    // Cleared however the sequence ends, a weapon switch included.
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    };
    throwRunning_ = true;
    // Lives in the coroutine frame, so its destructor runs at the normal end and also when the
    // frame is destroyed during a wait.
    Running running{throwRunning_};
    if (AnimationPlayer* anim = animOn(weaponAnim)) {
        // Speed is length over wanted time: a 0.8 s clip runs at 2 and ends after 0.4 s, with the
        // grenade leaving the hand halfway at 0.2 s.
        anim->setClipSpeed(grenadeThrow, anim->clipLength(grenadeThrow) / kThrowClipSeconds);
        anim->play(grenadeThrow);
    }
    heldModels::play(weaponAnim.get(), heldModels::kThrow, kThrowClipSeconds);
    co_await wait(kThrowToRelease);
    release(power);
    co_await wait(kReleaseToDraw);
    if (grenadeRenderer) grenadeRenderer->setVisible(true);
    // Cleared here and not left to DrawWeapon, which keeps the flag as it is while throwRunning_
    // is still true.
    throwingGrenade = false;
    startSequence(DrawWeapon());
}

// Swaps the model in the hand for a thrown copy and pushes it along the forward axis of spawnPos.
// A power of 80 with a throwForce of 15 gives a force of 1200. The hand model stays hidden until
// ThrowGrenade shows it again for the redraw.
void GrenadeScript::release(float power) {
    if (grenadeRenderer) grenadeRenderer->setVisible(false);
    if (grenade && spawnPos) {
        SceneObject* thrown = World::get().instantiate(*grenade, spawnPos->position(), spawnPos->rotation());
        if (RigidBody* body = thrown->get<RigidBody>()) body->addForce(spawnPos->forward() * power * throwForce);
    }
    --grenadeCount;
}

Sequence GrenadeScript::DrawWeapon() {
    // A switch that cut a throw short would otherwise freeze the bar for the
    // rest of the level; a throw still under way (a pickup redraws) keeps it.
    if (!throwRunning_) throwingGrenade = false;
    thePower = 0.0f;
    if (grenadeRenderer) grenadeRenderer->setVisible(true);
    increasing = false;
    // With no grenades left there is no sound, clip or wait, and the weapon counts as selected at
    // once.
    if (grenadeCount > 0) {
        if (AudioSource* source = object().get<AudioSource>()) {
            source->clip = soundDraw;
            source->play();
        }
        if (AnimationPlayer* anim = animOn(weaponAnim)) {
            anim->setClipSpeed(DrawAnimation, anim->clipLength(DrawAnimation) / kDrawClipSeconds);
            anim->play(DrawAnimation);
        }
        heldModels::play(weaponAnim.get(), heldModels::kDraw, kDrawClipSeconds);
        co_await wait(kDrawWait);
    }
    // After a switch, input is ignored up to this point. After a throw selected is normally still
    // true, so a new pull can begin during the draw.
    selected = true;
}

// Leaves the power and the pull as they are; the next DrawWeapon resets both.
void GrenadeScript::Deselect() { selected = false; }
