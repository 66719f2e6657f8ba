// Sound, cameras, animation, the waypoint mover, the small render components
// and the headless advertising provider, in small worlds built here.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/OneShotAudio.h"
#include "platform/audio/SoundRecord.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/components/Animator.h"
#include "platform/components/Camera.h"
#include "platform/components/Light.h"
#include "platform/components/Mesh.h"
#include "platform/components/ParticleEmitter.h"
#include "platform/components/Renderer.h"
#include "platform/components/WaypointMover.h"
#include "platform/core/App.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/services/AdRecord.h"
#include "platform/services/Advertising.h"
#include "platform/base/Log.h"

namespace {

// Default slack for computed floats; the checks on Euler angles pass a looser 1e-3.
constexpr float kTol = 1e-4f;

// Builds a clip in memory from a name and a length in seconds. No audio data is given, as the
// tests read only the name and the duration.
ClipRef makeClip(const std::string& name, float length) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->path = name;
    clip->length = length;
    return clip;
}

// Time in these tests passes by frames: each one is as long as the last setFrameTime said.
void runFrames(int count) {
    for (int i = 0; i < count; ++i) World::get().runFrame();
}

void expectNear(Vec3 actual, Vec3 expected, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Writes a registered field as the scene loader and the scenario runner do.
template <class T>
bool setField(T& component, const char* name, const Value& value, std::string* reason = nullptr) {
    // The lookup goes by the static type T, so pass the component as its own class and not as a
    // base.
    const FieldInfo* field = Registry::instance().of<T>().field(name);
    // An unknown name fails the test as well as returning false. Otherwise a misspelt field would
    // pass for a refused write in the tests that expect one.
    if (!field) {
        ADD_FAILURE() << "no field " << name;
        return false;
    }
    std::string error;
    const bool ok = field->set(&component, value, error);
    // The reason is copied out after a successful write too, so it replaces whatever the caller's
    // string held.
    if (reason) *reason = error;
    return ok;
}

// The name must be a registered field, because the result of the lookup is used directly.
template <class T>
Value getField(const T& component, const char* name) {
    return Registry::instance().of<T>().field(name)->get(&component);
}

// Adds a component to an inactive object, so that fields are set before its
// creation and first enable, as the scene loader does.
template <class T, class Setup>
T* addBeforeCreation(SceneObject* object, Setup setup) {
    object->setActive(false);
    T* added = object->add<T>();
    setup(*added);
    // Activation comes last because creation and the first enable happen here, and they read what
    // setup wrote, such as playAtStart. The object ends up active whatever its state was before.
    object->setActive(true);
    return added;
}

// Base fixture: an empty world, a known screen size and empty sound and advertising records. The
// records are shared by the whole process, so without the clearing a test would count what an
// earlier one left.
class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::get().reset();
        // Sixty frames a second is only the starting value; tests that measure time set a rounder
        // step.
        World::get().setFrameTime(1.0 / 60.0);
        // The camera tests rely on this 16:9 size, and one of them changes it, so it is set again
        // for each test.
        App::setScreenSize(1920, 1080);
        SoundRecord::instance().clear();
        // Assigning a new record returns the readiness flags to their defaults, which some tests
        // set to true.
        AdRecord::instance() = AdRecord{};
        AdRecord::instance().clear();
    }
    void TearDown() override { World::get().reset(); }

    // The position is applied after the parent is attached. A test that wants an offset from the
    // parent calls setLocalPosition afterwards.
    SceneObject* create(const std::string& name, Vec3 position = {}, SceneObject* parent = nullptr) {
        SceneObject* o = World::get().createObject(name, parent);
        o->setPosition(position);
        return o;
    }
};

// ---------------------------------------------------------------- sound

struct SoundCase {
    // Goes into the failure trace, as the cases share one loop.
    const char* what;
    bool clipSet;
    bool sourceEnabled;
    bool objectActive;
    bool oneShot;
    // True expects exactly one recorded play, false expects none.
    bool recorded;
};

// Each case changes one condition from a working play or one-shot, so a failure points at the
// condition that was ignored.
TEST_F(MediaTest, SoundIsRecordedOnlyFromAnEnabledSourceOnAnActiveObjectWithAClip) {
    const std::vector<SoundCase> cases = {
        {"play", true, true, true, false, true},
        {"play without a clip", false, true, true, false, false},
        {"play on a disabled source", true, false, true, false, false},
        {"play on an inactive object", true, true, false, false, false},
        {"one-shot", true, true, true, true, true},
        {"one-shot on a disabled source", true, false, true, true, false},
        {"one-shot on an inactive object", true, true, false, true, false},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case, since the check below counts the whole record.
        SoundRecord::instance().clear();
        SceneObject* holder = create("Speaker");
        auto* source = holder->add<AudioSource>();
        const ClipRef clip = makeClip("shot", 1.0f);
        if (c.clipSet) source->clip = clip;
        // Both flags are set before the sound is asked for, because the rule is checked at the
        // moment of the call.
        source->setEnabled(c.sourceEnabled);
        holder->setActive(c.objectActive);
        if (c.oneShot)
            source->playOneShot(c.clipSet ? clip : nullptr);
        else
            source->play();
        EXPECT_EQ(SoundRecord::instance().plays().size(), c.recorded ? 1u : 0u);
        // The frame lets the removal finish before the next case creates another object with the
        // same name.
        World::get().destroy(holder);
        runFrames(1);
    }
}

TEST_F(MediaTest, SoundRecordHoldsTheSourcesWorldPositionAndSettings) {
    SceneObject* parent = create("Truck", {10, 0, 0});
    parent->setEulerAngles({0, 90, 0});
    SceneObject* holder = create("Horn", {}, parent);
    holder->setLocalPosition({0, 1, 2});  // 2 forward of a truck facing +x
    auto* source = holder->add<AudioSource>();
    source->clip = makeClip("horn", 1.0f);
    source->volume = 0.5f;
    source->pitch = 1.5f;
    source->loop = true;
    // Three frames go by first, so that the frame number in the record is told apart from a
    // default of zero.
    runFrames(3);
    source->play();
    source->playOneShot(makeClip("beep", 0.1f), 0.5f);

    const auto& plays = SoundRecord::instance().plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "horn");
    // The truck's yaw of 90 turns local +z into world +x, so the offset (0, 1, 2) from (10, 0, 0)
    // lands at (12, 1, 0).
    expectNear(plays[0].position, {12, 1, 0});
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.5f);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(plays[0].frame, 3u);
    EXPECT_EQ(plays[1].clip, "beep");
    // A one-shot's volume multiplies the source's: 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(plays[1].volume, 0.25f);
    // The source is set to loop, but that does not carry over to a one-shot.
    EXPECT_FALSE(plays[1].loop);
}

TEST_F(MediaTest, PlayAtStartPlaysOnTheFirstEnableOnly) {
    SceneObject* holder = create("Music");
    auto* source = addBeforeCreation<AudioSource>(holder, [](AudioSource& s) {
        s.clip = makeClip("theme", 10.0f);
        s.playAtStart = true;
    });
    // No frame has run yet, so the activation alone must have started the clip.
    EXPECT_EQ(SoundRecord::instance().plays().size(), 1u);
    EXPECT_TRUE(source->isPlaying());

    holder->setActive(false);
    EXPECT_FALSE(source->isPlaying()) << "deactivating silences the source";
    holder->setActive(true);
    source->setEnabled(false);
    source->setEnabled(true);
    // Neither turning the object on again nor enabling the source again adds a play; the count
    // stays at the first one.
    EXPECT_EQ(SoundRecord::instance().plays().size(), 1u);
}

struct PlayingCase {
    const char* what;
    float pitch;
    bool loop;
    int frames;  // of 0.1 s
    bool playing;
};

// A sound lasts its length divided by the size of its pitch. The 1 s clip at pitch 2 takes 0.5 s,
// which is 5 frames, and at -0.5 it takes 2 s, which is 20 frames. The frame that reaches the end
// already counts as not playing.
TEST_F(MediaTest, SourcePlaysForTheClipLengthOverItsPitch) {
    const std::vector<PlayingCase> cases = {
        {"just started", 1.0f, false, 0, true},
        {"before the end", 1.0f, false, 9, true},
        {"at the end", 1.0f, false, 10, false},
        {"double pitch ends at half", 2.0f, false, 5, false},
        {"double pitch before half", 2.0f, false, 4, true},
        {"negative pitch counts its size", -0.5f, false, 19, true},
        {"negative pitch ends at twice", -0.5f, false, 20, false},
        {"looping never ends", 1.0f, true, 35, true},
    };
    World::get().setFrameTime(0.1);
    for (const PlayingCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* source = create("Speaker")->add<AudioSource>();
        source->clip = makeClip("engine", 1.0f);
        source->pitch = c.pitch;
        source->loop = c.loop;
        source->play();
        runFrames(c.frames);
        EXPECT_EQ(source->isPlaying(), c.playing);
        // For the looping case this is the only thing that ends the sound.
        source->stop();
        EXPECT_FALSE(source->isPlaying());
    }
}

// The source's own 5 s clip is never started, so isPlaying tells about the one-shot alone: 0.3 s
// is over on the third frame.
TEST_F(MediaTest, OneShotOnASourceSoundsForItsOwnLengthAndLeavesTheClipAlone) {
    World::get().setFrameTime(0.1);
    auto* source = create("Gun")->add<AudioSource>();
    source->clip = makeClip("reload", 5.0f);
    source->playOneShot(makeClip("shot", 0.3f));
    EXPECT_EQ(source->clip->name, "reload");
    runFrames(2);
    EXPECT_TRUE(source->isPlaying());
    runFrames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(MediaTest, OneShotAtAPointLeavesWhenItsClipEnds) {
    World::get().setFrameTime(0.1);
    SceneObject* made = playClipAt(makeClip("explosion", 0.5f), {3, 4, 5}, 0.8f);
    ASSERT_NE(made, nullptr);
    // The Ref turns false once the object is gone, whereas the raw pointer could no longer be used
    // to ask.
    Ref<SceneObject> shot(made);
    EXPECT_EQ(made->name(), "One shot audio");
    EXPECT_EQ(World::get().findByName("One shot audio"), made);
    ASSERT_EQ(SoundRecord::instance().plays().size(), 1u);
    EXPECT_EQ(SoundRecord::instance().plays()[0].clip, "explosion");
    expectNear(SoundRecord::instance().plays()[0].position, {3, 4, 5});
    EXPECT_FLOAT_EQ(SoundRecord::instance().plays()[0].volume, 0.8f);

    runFrames(4);
    EXPECT_TRUE(shot) << "0.4 s into a 0.5 s clip";
    runFrames(1);
    EXPECT_FALSE(shot) << "removed in the frame its clip ends";

    // A null clip makes no object at all, which the lookup by name confirms after the first one
    // has left.
    EXPECT_EQ(playClipAt(nullptr, {}), nullptr);
    EXPECT_EQ(World::get().findByName("One shot audio"), nullptr);
}

// ---------------------------------------------------------------- camera

struct ProjectionCase {
    const char* what;
    Vec3 world;
    // x and y run from 0 to 1 across the view, from the left and from the bottom; z is the
    // distance ahead in metres.
    Vec3 viewport;
};

// The camera stands at height 1, so a world y of 1 falls on the middle line. A point's x is 0.5 +
// x / (2 * half width at its depth). Behind the camera that depth is negative, which flips the
// side: half a view to the right at -10 m reads 0.5 - 0.5 = 0.
TEST_F(MediaTest, WorldToViewportProjectsAcrossTheCamerasView) {
    // Fov 60 at 16:9: at 10 m ahead the view is 2·tan(30°)·10 high.
    const float halfHeight = std::tan(30.0f * kDeg2Rad) * 10.0f;
    // Half the view at 10 m is about 5.77 m high and 10.26 m wide.
    const float halfWidth = halfHeight * 1920.0f / 1080.0f;
    const std::vector<ProjectionCase> cases = {
        {"straight ahead", {0, 1, 10}, {0.5f, 0.5f, 10}},
        {"right edge", {halfWidth, 1, 10}, {1.0f, 0.5f, 10}},
        {"upper left quarter", {-halfWidth / 2, 1 + halfHeight / 2, 10}, {0.25f, 0.75f, 10}},
        {"beyond the right edge", {2 * halfWidth, 1, 10}, {1.5f, 0.5f, 10}},
        {"behind reads negative z", {0, 1, -5}, {0.5f, 0.5f, -5}},
        {"behind and right mirrors", {halfWidth, 1, -10}, {0.0f, 0.5f, -10}},
    };
    auto* camera = create("Eye", {0, 1, 0})->add<Camera>();
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(camera->worldToViewport(c.world), c.viewport);
    }
}

// Two settings are checked in turn: the object's rotation, then a viewport that covers part of the
// screen.
TEST_F(MediaTest, ProjectionFollowsTheCamerasTurnAndViewport) {
    SceneObject* eye = create("Eye");
    eye->setEulerAngles({0, 90, 0});  // looking along +x
    auto* camera = eye->add<Camera>();
    expectNear(camera->worldToViewport({7, 0, 0}), {0.5f, 0.5f, 7});
    EXPECT_GT(camera->worldToViewport({7, 0, -1}).x, 0.5f) << "-z is to the right of +x";

    camera->viewport = {0.5f, 0.0f, 0.5f, 1.0f};  // the right half of the screen
    // The middle of the right half is 960 + 0.5 * 960 = 1440 pixels across and 540 up; the depth
    // of 7 is passed through unchanged.
    expectNear(camera->worldToScreen({7, 0, 0}), {1440, 540, 7});
    EXPECT_FLOAT_EQ(camera->pixelWidth(), 960.0f);
    EXPECT_FLOAT_EQ(camera->pixelHeight(), 1080.0f);
}

// pixelRect is the viewport in pixels: on 1920 x 1080, 192 and 960 across are fractions of 0.1 and
// 0.5. Writing either one must show in the other.
TEST_F(MediaTest, PixelRectAndViewportAreOneSetting) {
    auto* camera = create("Eye")->add<Camera>();
    ASSERT_TRUE(setField(*camera, "pixelRect", Value(std::vector<float>{192, 108, 960, 540})));
    EXPECT_EQ(camera->viewport, (Rect{0.1f, 0.1f, 0.5f, 0.5f}));
    EXPECT_EQ(getField(*camera, "pixelRect").as<std::vector<float>>(), (std::vector<float>{192, 108, 960, 540}));

    ASSERT_TRUE(setField(*camera, "viewport", Value(std::vector<float>{0.25f, 0, 0.5f, 1})));
    EXPECT_EQ(camera->pixelRect(), (Rect{480, 0, 960, 1080}));

    // Only the screen changes here. The stored 0.25 and 0.5 of 800 pixels now give 200 and 400, so
    // pixels kept from the old size would fail.
    App::setScreenSize(800, 600);
    EXPECT_EQ(camera->pixelRect(), (Rect{200, 0, 400, 600})) << "stored as a fraction of the screen";
}

// The side camera is enabled but untagged, and the tagged head carries a disabled camera before
// the enabled one. Taking the first camera found by tag alone, or by the enabled flag alone, would
// give the wrong answer.
TEST_F(MediaTest, MainCameraIsTheEnabledOneOnAnActiveObjectTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    create("Side camera")->add<Camera>();
    SceneObject* head = create("Head");
    head->setTag("MainCamera");
    auto* off = head->add<Camera>();
    off->setEnabled(false);
    auto* on = head->add<Camera>();
    EXPECT_EQ(Camera::main(), on);
    // The camera's own enabled flag stays true, so the object's state must be checked as well.
    head->setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// ---------------------------------------------------------------- animation

// One clip "Slide" of 1 s: x 0 → 10, yaw 0 → 90, scale 1 → 3.
const char* kSlideClips = R"([
  {"name": "Slide", "length": 1, "keys": [
    {"t": 1, "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [3, 3, 3]},
    {"t": 0, "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]}]},
  {"name": "Idle", "length": 2.5}
])";

// Gives each test a door whose player holds the clips above. A frame lasts 0.25 s, so "Slide"
// takes four and each one moves the door by 2.5 in x.
class AnimationTest : public MediaTest {
protected:
    void SetUp() override {
        // The base set-up resets the world, so it has to run before the door is created.
        MediaTest::SetUp();
        World::get().setFrameTime(0.25);
        object = create("Door");
        player = object->add<AnimationPlayer>();
        std::string reason;
        // A fatal failure in SetUp skips the test body, so no test runs on a player without clips.
        ASSERT_TRUE(setField(*player, "clips", Value(std::string(kSlideClips)), &reason)) << reason;
    }
    SceneObject* object = nullptr;
    AnimationPlayer* player = nullptr;
};

// The field is written as JSON text but reads back as the list of clip names, in the order given.
TEST_F(AnimationTest, ClipsComeFromSceneDataWithTheirLengths) {
    const auto names = getField(*player, "clips").as<ValueList>();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].as<std::string>(), "Slide");
    EXPECT_EQ(names[1].as<std::string>(), "Idle");
    EXPECT_FLOAT_EQ(player->clipLength("Slide"), 1.0f);
    EXPECT_FLOAT_EQ(player->clipLength("Idle"), 2.5f);
    EXPECT_EQ(player->wrapMode, WrapMode::Once);
}

// Half of the 1 s clip gives x 5, yaw 45 and scale 2. The data lists the key at t 1 before the one
// at t 0, so this also needs the keys to be ordered by time.
TEST_F(AnimationTest, KeyframesInterpolateThePose) {
    player->play("Slide");
    runFrames(2);  // half way
    expectNear(object->localPosition(), {5, 0, 0});
    expectNear(object->localEulerAngles(), {0, 45, 0}, 1e-3f);
    expectNear(object->localScale(), {2, 2, 2});
    EXPECT_FLOAT_EQ(player->clipNormalizedTime("Slide"), 0.5f);
}

struct WrapCase {
    const char* what;
    WrapMode playerWrap;
    // Default leaves the choice to the player's mode; another value overrides it.
    WrapMode clipWrap;
    int frames;  // of 0.25 s
    bool playing;
    float x;
};

// Five frames are 1.25 s of a 1 s clip: looping is back at 0.25 s with x 2.5, while ping-pong has
// turned and stands at 0.75 s with x 7.5. Once and clamp-forever both hold x 10, but only
// clamp-forever still counts as playing.
TEST_F(AnimationTest, WrapModeDecidesWhatHappensAtTheEnd) {
    const std::vector<WrapCase> cases = {
        {"once, before the end", WrapMode::Once, WrapMode::Default, 3, true, 7.5f},
        {"once stops on its last frame", WrapMode::Once, WrapMode::Default, 4, false, 10.0f},
        {"once stays stopped", WrapMode::Once, WrapMode::Default, 6, false, 10.0f},
        {"default on the player means once", WrapMode::Default, WrapMode::Default, 4, false, 10.0f},
        {"loop starts over", WrapMode::Loop, WrapMode::Default, 5, true, 2.5f},
        {"ping-pong comes back", WrapMode::PingPong, WrapMode::Default, 5, true, 7.5f},
        {"clamp-forever holds the end", WrapMode::ClampForever, WrapMode::Default, 6, true, 10.0f},
        {"the clip's own mode wins", WrapMode::Once, WrapMode::Loop, 5, true, 2.5f},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one player, so the clip left by the previous case is stopped before the
        // modes change.
        player->stopAll();
        player->wrapMode = c.playerWrap;
        player->setClipWrapMode("Slide", c.clipWrap);
        player->play("Slide");
        runFrames(c.frames);
        EXPECT_EQ(player->isPlaying("Slide"), c.playing);
        EXPECT_NEAR(object->localPosition().x, c.x, kTol);
    }
}

// With a speed of -1 the clip starts at its end: one frame takes it from 1 s to 0.75 s, and three
// more bring it to 0, where the Once mode stops it.
TEST_F(AnimationTest, NegativeSpeedPlaysFromTheEndBackwards) {
    player->setClipSpeed("Slide", -1.0f);
    player->play("Slide");
    runFrames(1);
    EXPECT_NEAR(object->localPosition().x, 7.5f, kTol);
    EXPECT_FLOAT_EQ(player->clipTime("Slide"), 0.75f);
    runFrames(3);
    EXPECT_NEAR(object->localPosition().x, 0.0f, kTol);
    EXPECT_FALSE(player->isPlaying("Slide"));
}

TEST_F(AnimationTest, PlayOnlyStopsEveryOtherClipAndPlayOnlyItsLayer) {
    // play stops clips on its own layer only, so on layer 1 "Idle" survives the start of "Slide"
    // on layer 0.
    player->setClipLayer("Idle", 1);
    player->play("Idle");
    player->play("Slide");
    EXPECT_TRUE(player->isPlaying("Idle")) << "another layer";
    player->setClipLayer("Idle", 0);
    player->play("Idle");
    EXPECT_FALSE(player->isPlaying("Slide")) << "same layer";
    // Back on separate layers, both clips run together. That way the end of "Idle" can only come
    // from playOnly, which reaches across layers.
    player->setClipLayer("Idle", 1);
    player->play("Slide");
    player->play("Idle");
    player->playOnly("Slide");
    EXPECT_FALSE(player->isPlaying("Idle"));
    EXPECT_TRUE(player->isPlaying("Slide"));
}

// Each clip has a single key, so its pose is constant and the result depends on the fade weights
// alone. The missing scale leaves the object's scale out of the blend.
TEST_F(AnimationTest, CrossFadeBlendsThenStopsTheOldClip) {
    player->addClip({"Left", 1.0f, {{0.0f, Vec3{1, 0, 0}, fromEuler({0, 0, 0}), std::nullopt}}});
    player->addClip({"Right", 1.0f, {{0.0f, Vec3{3, 0, 0}, fromEuler({0, 90, 0}), std::nullopt}}});
    // A looping clip does not end by itself, so when "Left" stops, the fade has stopped it.
    player->wrapMode = WrapMode::Loop;
    player->play("Left");
    runFrames(1);
    player->crossFade("Right", 0.5f);
    // One frame is half of the 0.5 s fade, so the weights are equal: x is (1 + 3) / 2 = 2 and the
    // yaw is (0 + 90) / 2 = 45.
    runFrames(1);
    EXPECT_NEAR(object->localPosition().x, 2.0f, kTol) << "half way through the fade";
    EXPECT_NEAR(object->localEulerAngles().y, 45.0f, 1e-3f);
    EXPECT_TRUE(player->isPlaying("Left"));
    runFrames(1);
    EXPECT_NEAR(object->localPosition().x, 3.0f, kTol);
    EXPECT_FALSE(player->isPlaying("Left"));
    EXPECT_TRUE(player->isPlaying("Right"));
}

// "Slide" fills four frames. After three the queued clip must still wait, and it has to start in
// the same frame in which "Slide" ends, without an idle frame between.
TEST_F(AnimationTest, QueuedCrossFadeWaitsForTheLayerToFinish) {
    player->play("Slide");
    player->crossFadeQueued("Idle", 0.25f);
    EXPECT_FALSE(player->isPlaying("Idle"));
    runFrames(3);
    EXPECT_FALSE(player->isPlaying("Idle"));
    runFrames(1);  // Slide ends
    EXPECT_TRUE(player->isPlaying("Idle"));
}

// An unknown name is ignored by the calls that change something, and the queries answer false or
// 0. The door must also stay where it was, so no half-started clip moves it.
TEST_F(AnimationTest, UnknownClipNamesDoNothing) {
    EXPECT_FALSE(player->play("Nope"));
    player->crossFade("Nope");
    player->crossFadeQueued("Nope", 0.1f);
    player->setClipSpeed("Nope", 2.0f);
    player->stop("Nope");
    EXPECT_FALSE(player->isPlaying("Nope"));
    EXPECT_FLOAT_EQ(player->clipLength("Nope"), 0.0f);
    runFrames(2);
    expectNear(object->localPosition(), {0, 0, 0});
}

// The clip is added during setup because the name is looked up on the first enable, and no frame
// runs before the check.
TEST_F(AnimationTest, PlayAtStartStartsTheNamedClipOnFirstEnable) {
    auto* starter = addBeforeCreation<AnimationPlayer>(create("Fan"), [](AnimationPlayer& a) {
        a.addClip({"Spin", 1.0f, {}});
        a.playAtStart = "Spin";
    });
    EXPECT_TRUE(starter->isPlaying("Spin"));
}

struct BadDataCase {
    const char* text;
    // A part of the reason that must appear, not the whole text. The wording around it may change
    // freely.
    const char* mentions;
};

// The place is a path of zero-based indexes and keys: "/1/name" is the name of the second clip,
// and "/0/keys/0" the first key of the first clip.
TEST_F(AnimationTest, BadClipDataIsRefusedNamingThePlace) {
    const std::vector<BadDataCase> cases = {
        {"{", "not valid JSON"},
        {R"({"name": "A"})", "list of clips"},
        {R"([{"length": 1}])", "/0: missing \"name\""},
        {R"([{"name": "A"}])", "missing \"length\""},
        {R"([{"name": "A", "length": -1}])", "/0/length: expected seconds"},
        {R"([{"name": "A", "length": 1, "speed": 2}])", "/0/speed: unknown key"},
        {R"([{"name": "A", "length": 1}, {"name": "A", "length": 2}])", "/1/name: clip \"A\" given twice"},
        {R"([{"name": "A", "length": 1, "keys": [{"position": [0, 0, 0]}]}])", "/0/keys/0: missing \"t\""},
        {R"([{"name": "A", "length": 1, "keys": [{"t": 0, "position": [0, 0]}]}])", "/0/keys/0/position: expected 3"},
        {R"([{"name": "A", "length": 1, "keys": [{"t": 0, "rotation": "up"}]}])", "/0/keys/0/rotation: expected 3 Euler angles"},
    };
    for (const BadDataCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string reason;
        EXPECT_FALSE(setField(*player, "clips", Value(std::string(c.text)), &reason));
        EXPECT_NE(reason.find(c.mentions), std::string::npos) << reason;
    }
    // The write is all or nothing: even the case whose first clip is valid must leave the old set
    // in place.
    EXPECT_TRUE(player->hasClip("Slide")) << "a refused write keeps the clips";
}

// ---------------------------------------------------------------- animator

class AnimatorTest : public MediaTest {
protected:
    // Builds a gate with two flags and three states chosen by them. The parameters are written
    // before the states whose conditions name them, and both go through the registered fields as
    // JSON text.
    void SetUp() override {
        MediaTest::SetUp();
        // A quarter of a second per frame makes the 0.5 s fade into "Opened" last two frames.
        World::get().setFrameTime(0.25);
        animator = create("Gate")->add<Animator>();
        std::string reason;
        ASSERT_TRUE(setField(*animator, "parameters", Value(std::string(R"({"Open": false, "Locked": false})")), &reason))
            << reason;
        ASSERT_TRUE(setField(*animator, "states", Value(std::string(R"([
            {"name": "Closed", "when": {"Open": false}},
            {"name": "Opened", "when": {"Open": true, "Locked": false}, "fade": 0.5},
            {"name": "Snapped", "when": {"Locked": true}, "fade": 0}])")),
                             &reason))
            << reason;
    }
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ParametersByNameAndIdAreTheSame) {
    EXPECT_EQ(Animator::parameterId("Open"), Animator::parameterId("Open"));
    EXPECT_NE(Animator::parameterId("Open"), Animator::parameterId("Locked"));
    animator->setBool(Animator::parameterId("Open"), true);
    EXPECT_TRUE(animator->getBool("Open"));
    // Setting an unknown parameter does not create it, and reading it gives false.
    animator->setBool("Missing", true);
    EXPECT_FALSE(animator->getBool("Missing"));
}

TEST_F(AnimatorTest, AStateIsEnteredThroughAFadeWhenItsConditionsHold) {
    // These frames let the animator settle in "Closed", whose condition holds with the initial
    // flags.
    runFrames(2);
    EXPECT_TRUE(animator->currentStateIs("Closed"));
    EXPECT_FALSE(animator->inTransition());

    // The frame that sees the changed flag starts the fade, and the next two carry it through 0.25
    // s and 0.5 s. Until then the current state is the one being left, and the new one is reported
    // as next.
    animator->setBool("Open", true);
    runFrames(1);
    EXPECT_TRUE(animator->inTransition());
    EXPECT_TRUE(animator->currentStateIs("Closed")) << "still leaving";
    EXPECT_EQ(animator->nextStateName(), "Opened");
    runFrames(1);
    EXPECT_TRUE(animator->inTransition());
    runFrames(1);  // 0.5 s of fade
    EXPECT_FALSE(animator->inTransition());
    EXPECT_TRUE(animator->currentStateIs("Opened"));
    EXPECT_FALSE(animator->currentStateIs("Opened", 1)) << "only layer 0";

    // "Open" stays true, so with "Locked" set the conditions of "Closed" and "Opened" both fail
    // and only "Snapped" is left.
    animator->setBool("Locked", true);
    runFrames(1);
    EXPECT_FALSE(animator->inTransition()) << "a zero fade switches at once";
    EXPECT_TRUE(animator->currentStateIs("Snapped"));
}

// Conditions take real booleans, so the number 1 is refused, as is the text "yes" for a parameter
// below.
TEST_F(AnimatorTest, BadStateDataIsRefusedNamingThePlace) {
    const std::vector<BadDataCase> cases = {
        {R"([{"when": {"Open": true}}])", "/0: missing \"name\""},
        {R"([{"name": "A", "when": {"Open": 1}}])", "/0/when/Open: expected true or false"},
        {R"([{"name": "A", "fade": -1}])", "/0/fade: expected seconds"},
        {R"([{"name": "A", "to": "B"}])", "/0/to: unknown key"},
        {R"({"name": "A"})", "list of states"},
    };
    for (const BadDataCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string reason;
        EXPECT_FALSE(setField(*animator, "states", Value(std::string(c.text)), &reason));
        EXPECT_NE(reason.find(c.mentions), std::string::npos) << reason;
    }
    std::string reason;
    EXPECT_FALSE(setField(*animator, "parameters", Value(std::string(R"({"Open": "yes"})")), &reason));
    EXPECT_NE(reason.find("/Open: expected true or false"), std::string::npos) << reason;
}

// ---------------------------------------------------------------- waypoint mover

struct WaypointCase {
    const char* what;
    bool loop;
    int frames;  // of 0.5 s, at 5 m/s
    // Index of the waypoint the mover is heading for or waiting at.
    int currentPoint;
    float x;
};

// The first frame only picks B as the goal; after that each frame covers 5 * 0.5 = 2.5 m, so B is
// reached on frame 5. The 1 s wait uses frames 6 and 7, and the goal changes to A on the latter.
// Frame 8 moves again, to 7.5, or stays at 10 without the loop.
TEST_F(MediaTest, WaypointMoverAdvancesAfterTheWaitAtEachPoint) {
    // A at 0 and B at 10 along x; no wait at A, 1 s at B.
    const std::vector<WaypointCase> cases = {
        {"at A with no wait heads for B at once", true, 1, 1, 0.0f},
        {"on the way", true, 3, 1, 5.0f},
        {"arrives at B", true, 5, 1, 10.0f},
        {"waits at B", true, 6, 1, 10.0f},
        {"wait over: back to A", true, 7, 0, 10.0f},
        {"heading for A", true, 8, 0, 7.5f},
        {"without loop it stays at the last", false, 8, 1, 10.0f},
    };
    World::get().setFrameTime(0.5);
    for (const WaypointCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world per case removes the old waypoints and mover. The frame time is set again
        // afterwards, so the case does not depend on what a reset does to it.
        World::get().reset();
        World::get().setFrameTime(0.5);
        SceneObject* a = create("A", {0, 0, 0});
        SceneObject* b = create("B", {10, 0, 0});
        auto* mover = create("Gunner")->add<WaypointMover>();
        // The field takes a list of object values here, the way scene data gives it; the next test
        // assigns references directly.
        ASSERT_TRUE(setField(*mover, "waypoints", Value(ValueList{Value(a), Value(b)})));
        mover->delays = {0.0f, 1.0f};
        mover->loop = c.loop;
        runFrames(c.frames);
        EXPECT_EQ(mover->currentPoint, c.currentPoint);
        EXPECT_NEAR(mover->object().position().x, c.x, kTol);
    }
}

// A wait of 100 s at A would hold the mover for 200 frames. Changing the goal must end it at once:
// the 5 m to B need two full frames of 2.5 m, so a frame lost on the change would show.
TEST_F(MediaTest, WaypointMoverHeadsForACurrentPointThatCodeChanged) {
    World::get().setFrameTime(0.5);
    SceneObject* a = create("A", {0, 0, 0});
    SceneObject* b = create("B", {0, 0, 5});
    auto* mover = create("Gunner", {0, 0, 0})->add<WaypointMover>();
    mover->waypoints = {Ref<SceneObject>(a), Ref<SceneObject>(b)};
    mover->delays = {100.0f};
    runFrames(2);
    EXPECT_TRUE(mover->isWaiting());
    mover->currentPoint = 1;
    runFrames(2);
    expectNear(mover->object().position(), {0, 0, 5});
}

// ---------------------------------------------------------------- render components

TEST_F(MediaTest, VisibleAndOnAreTheEnabledFlag) {
    // "visible" and "on" are other names for the enabled flag. They are checked in both
    // directions: a write through the field, and a read after setEnabled.
    SceneObject* lamp = create("Lamp");
    auto* renderer = lamp->add<Renderer>();
    auto* light = lamp->add<Light>();
    ASSERT_TRUE(setField(*renderer, "visible", Value(false)));
    EXPECT_FALSE(renderer->enabled());
    renderer->setEnabled(true);
    EXPECT_TRUE(getField(*renderer, "visible").as<bool>());

    ASSERT_TRUE(setField(*light, "on", Value(false)));
    EXPECT_FALSE(light->enabled());
    // An enum field is written by the name of its value, here in lower case.
    ASSERT_TRUE(setField(*light, "kind", Value("spot")));
    EXPECT_EQ(light->kind, LightKind::Spot);
    // The mesh was never set, so this is the default shape.
    EXPECT_EQ(renderer->mesh, "box");
}

// Eight particles a second at 0.125 s per frame is one birth a frame, and a life of 1 s is eight
// frames. The count therefore climbs to 8 and stays there, and after the emission stops it falls
// by one a frame.
TEST_F(MediaTest, ParticlesLiveForTheirEnergy) {
    World::get().setFrameTime(0.125);  // exact in binary, so lives end on a frame
    auto* emitter = create("Smoke")->add<ParticleEmitter>();
    // Equal limits leave nothing to chance in the rate, nor in the lifetime below.
    emitter->minEmission = emitter->maxEmission = 8.0f;
    emitter->minEnergy = emitter->maxEnergy = 1.0f;
    runFrames(5);
    EXPECT_EQ(emitter->liveParticles(), 5);
    runFrames(20);
    EXPECT_EQ(emitter->liveParticles(), 8) << "as many die as are born";
    emitter->emit = false;
    runFrames(7);
    EXPECT_EQ(emitter->liveParticles(), 1);
    runFrames(1);
    EXPECT_EQ(emitter->liveParticles(), 0);
    // A burst creates its particles within the call, even with emit off: 7 are there before
    // another frame runs.
    emitter->minEmission = emitter->maxEmission = 7.0f;
    emitter->emitBurst();
    EXPECT_EQ(emitter->liveParticles(), 7);
}

TEST_F(MediaTest, MeshRefusesTrianglesOutsideItsVerticesAndComputesNormals) {
    Mesh mesh;
    mesh.setVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}});
    // Two indexes do not make a triangle, and in the next call index 4 is past the last of the
    // four vertices, 3.
    EXPECT_FALSE(mesh.setTriangles({0, 1}));
    EXPECT_FALSE(mesh.setTriangles({0, 1, 4}));
    EXPECT_EQ(Log::instance().lines().empty(), false);
    // The triangles share the edge from 1 to 2, and both are wound so that their normals point to
    // +y. For the first, (0, 0, 1) x (1, 0, 0) = (0, 1, 0). The shared vertices then average to
    // the same direction.
    ASSERT_TRUE(mesh.setTriangles({0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(mesh.triangleCount(), 2);
    mesh.recalculateNormals();
    ASSERT_EQ(mesh.normals().size(), 4u);
    for (Vec3 n : mesh.normals()) expectNear(n, {0, 1, 0});
    // Clearing must raise the version too, so that a holder of an earlier number can tell that the
    // mesh changed.
    const auto before = mesh.version();
    mesh.clear();
    EXPECT_EQ(mesh.vertexCount(), 0);
    EXPECT_GT(mesh.version(), before);
}

// ---------------------------------------------------------------- advertising

TEST_F(MediaTest, HeadlessRewardedVideoClosesAtTheStartOfTheNextFrame) {
    // Without this flag the video would not show and the callback would never come.
    AdRecord::instance().rewardedReady = true;
    int calls = 0;
    bool completed = false;
    std::string advertiser;
    runFrames(1);
    // The callback writes to locals by reference, so the frame that calls it has to run while they
    // are in scope. It must not be called from inside showRewarded, which the zero count below
    // checks.
    AdvertisingService::instance().showRewarded([&](bool done, std::string who) {
        ++calls;
        completed = done;
        advertiser = std::move(who);
    });
    EXPECT_EQ(calls, 0) << "still showing";
    runFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(advertiser, "headless");
    // Further frames must not report the same video again.
    runFrames(2);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(AdRecord::instance().shows().size(), 1u);
    EXPECT_EQ(AdRecord::instance().shows()[0].kind, "rewarded");
}

struct AdCase {
    const char* what;
    bool interstitialReady;
    bool rewardedReady;
    // Expected kinds in the order of the calls, without the second interstitial, which is added
    // below.
    std::vector<std::string> recorded;
};

// A banner is recorded even when nothing is ready; the other two kinds need their flag. With both
// ready the full record is banner, interstitial, rewarded, interstitial.
TEST_F(MediaTest, HeadlessShowsCountOnlyWhenReadyExceptBanners) {
    const std::vector<AdCase> cases = {
        {"nothing ready", false, false, {"banner"}},
        {"interstitial ready", true, false, {"banner", "interstitial"}},
        {"both ready", true, true, {"banner", "interstitial", "rewarded"}},
    };
    for (const AdCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the shows must start empty here; the two flags are written for each case just
        // below.
        AdRecord::instance().clear();
        AdRecord::instance().interstitialReady = c.interstitialReady;
        AdRecord::instance().rewardedReady = c.rewardedReady;
        AdvertisingService& ads = AdvertisingService::instance();
        EXPECT_EQ(ads.interstitialReady(), c.interstitialReady);
        EXPECT_EQ(ads.rewardedReady(), c.rewardedReady);
        bool called = false;
        ads.showBanner();
        ads.showInterstitial();
        ads.showRewarded([&](bool, std::string) { called = true; });
        ads.showInterstitial();  // readiness is not used up
        runFrames(1);
        // When no video is ready the callback is not called at all, not even with a result of
        // false.
        EXPECT_EQ(called, c.rewardedReady);
        std::vector<std::string> kinds;
        for (const AdShow& show : AdRecord::instance().shows()) kinds.push_back(show.kind);
        std::vector<std::string> expected = c.recorded;
        if (c.interstitialReady) expected.push_back("interstitial");
        EXPECT_EQ(kinds, expected);
    }
}

// The flags say ready, so the false answers come from the provider itself and not from an empty
// record.
TEST_F(MediaTest, NoAdvertisingIsNeverReady) {
    AdRecord::instance().interstitialReady = AdRecord::instance().rewardedReady = true;
    // The provider is replaced before the reference is taken, because setInstance takes ownership
    // of the new one and a reference to the old would not follow the change.
    AdvertisingService::setInstance(std::make_unique<NoAdvertising>());
    AdvertisingService& ads = AdvertisingService::instance();
    bool called = false;
    EXPECT_FALSE(ads.interstitialReady());
    EXPECT_FALSE(ads.rewardedReady());
    ads.showBanner();
    ads.showRewarded([&](bool, std::string) { called = true; });
    runFrames(2);
    EXPECT_FALSE(called);
    EXPECT_TRUE(AdRecord::instance().shows().empty());
    // The provider is shared by the whole process, so the headless one is put back for later
    // tests. The checks above are EXPECTs, which let the test go on after a failure and still
    // reach this line. The ads reference must not be used after it.
    AdvertisingService::setInstance(std::make_unique<HeadlessAdvertising>());
}

}  // namespace
