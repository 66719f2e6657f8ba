// The animation player: clips from scene data, keyframes, wrap modes, fades.
#include "tests/support/MediaTestWorld.h"

namespace {

// ---------------------------------------------------------------- animation

// One clip "Slide" of 1 s: x 0 → 10, yaw 0 → 90, scale 1 → 3.
const char* kSlideClips = R"([
  {"name": "Slide", "length": 1, "keys": [
    {"t": 1, "position": [10, 0, 0], "rotation": [0, 90, 0], "scale": [3, 3, 3]},
    {"t": 0, "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]}]},
  {"name": "Idle", "length": 2.5}
])";

class AnimationTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // A quarter is exact in binary, so four frames add up to exactly 1 s and a clip ends on a
        // frame rather than just before or after it.
        World::get().setFrameTime(0.25);
        object = create("Door");
        player = object->add<AnimationPlayer>();
        std::string reason;
        // A fatal failure here makes gtest skip the test body, so no test runs with a player that
        // has no clips.
        ASSERT_TRUE(setField(*player, "clips", Value(std::string(kSlideClips)), &reason)) << reason;
    }
    SceneObject* object = nullptr;
    AnimationPlayer* player = nullptr;
};

TEST_F(AnimationTest, ClipsComeFromSceneDataWithTheirLengths) {
    // The field is not symmetric: it is written as JSON text but reads back as the list of clip
    // names, in the order of the data.
    const auto names = getField(*player, "clips").as<ValueList>();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].as<std::string>(), "Slide");
    EXPECT_EQ(names[1].as<std::string>(), "Idle");
    EXPECT_FLOAT_EQ(player->clipLength("Slide"), 1.0f);
    EXPECT_FLOAT_EQ(player->clipLength("Idle"), 2.5f);
    EXPECT_EQ(player->wrapMode, WrapMode::Once);
}

// Two frames are 0.5 s of a 1 s clip, so each channel sits midway: x 0 + 10 · 0.5 = 5, yaw 45,
// scale 1 + 2 · 0.5 = 2. The data lists the key at 1 s before the one at 0 s, so this holds only
// if keys are put in time order.
TEST_F(AnimationTest, KeyframesInterpolateThePose) {
    player->play("Slide");
    runFrames(2);  // half way
    expectNear(object->localPosition(), {5, 0, 0});
    expectNear(object->localEulerAngles(), {0, 45, 0}, 1e-3f);
    expectNear(object->localScale(), {2, 2, 2});
    EXPECT_FLOAT_EQ(player->clipNormalizedTime("Slide"), 0.5f);
}

// A row of the wrap table. A clipWrap of Default leaves the choice to playerWrap; another value
// overrides it.
struct WrapCase {
    const char* what;
    WrapMode playerWrap;
    WrapMode clipWrap;
    int frames;  // of 0.25 s
    bool playing;
    float x;
};

// With 2.5 of x per frame, five frames reach 1.25 s. Loop wraps that to 0.25 s, x 2.5, while
// ping-pong runs back to 0.75 s, x 7.5. Once and clamp-forever both show x 10 past the end and
// differ only in whether the clip still counts as playing.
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
        // The cases share one player and some leave Slide playing, so each must begin from a
        // stopped clip or its frame count would start somewhere else.
        player->stopAll();
        player->wrapMode = c.playerWrap;
        // Set in every case, even to Default, because the clip keeps its mode from one case to the
        // next.
        player->setClipWrapMode("Slide", c.clipWrap);
        player->play("Slide");
        runFrames(c.frames);
        EXPECT_EQ(player->isPlaying("Slide"), c.playing);
        EXPECT_NEAR(object->localPosition().x, c.x, kTol);
    }
}

// Playing backwards begins at the clip's end: one frame gives 1 - 0.25 = 0.75 s and x 7.5. After
// four frames the time reaches 0, which for Once is the finish just as the end is when playing
// forwards.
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

// The name states two rules: playOnly stops the clips on all layers, whereas play stops only those
// on the layer of the clip it starts.
TEST_F(AnimationTest, PlayOnlyStopsEveryOtherClipAndPlayOnlyItsLayer) {
    player->setClipLayer("Idle", 1);
    player->play("Idle");
    player->play("Slide");
    EXPECT_TRUE(player->isPlaying("Idle")) << "another layer";
    // Idle is still playing when it moves to layer 0. Playing it again there is what stops Slide,
    // now its neighbour.
    player->setClipLayer("Idle", 0);
    player->play("Idle");
    EXPECT_FALSE(player->isPlaying("Slide")) << "same layer";
    // Puts the clips on separate layers again so that both can run at once. Otherwise play would
    // already have stopped one of them and playOnly would have nothing to prove.
    player->setClipLayer("Idle", 1);
    player->play("Slide");
    player->play("Idle");
    player->playOnly("Slide");
    EXPECT_FALSE(player->isPlaying("Idle"));
    EXPECT_TRUE(player->isPlaying("Slide"));
}

// Each clip has a single key and so holds a constant pose, which leaves the fade as the only thing
// that can change x or yaw. One frame is 0.25 of 0.5 s, weight one half: x (1 + 3) / 2 = 2 and yaw
// 45.
TEST_F(AnimationTest, CrossFadeBlendsThenStopsTheOldClip) {
    player->addClip({"Left", 1.0f, {{0.0f, Vec3{1, 0, 0}, fromEuler({0, 0, 0}), std::nullopt}}});
    player->addClip({"Right", 1.0f, {{0.0f, Vec3{3, 0, 0}, fromEuler({0, 90, 0}), std::nullopt}}});
    // A looping clip cannot finish by itself, so when Left stops below, the fade must have stopped
    // it.
    player->wrapMode = WrapMode::Loop;
    player->play("Left");
    runFrames(1);
    player->crossFade("Right", 0.5f);
    runFrames(1);
    EXPECT_NEAR(object->localPosition().x, 2.0f, kTol) << "half way through the fade";
    EXPECT_NEAR(object->localEulerAngles().y, 45.0f, 1e-3f);
    EXPECT_TRUE(player->isPlaying("Left"));
    // The fade is now complete at 0.5 s. Left counts as playing right up to this point, since its
    // pose is still part of the blend.
    runFrames(1);
    EXPECT_NEAR(object->localPosition().x, 3.0f, kTol);
    EXPECT_FALSE(player->isPlaying("Left"));
    EXPECT_TRUE(player->isPlaying("Right"));
}

// Both clips are on the same layer, so Idle may not start while Slide runs. It starts within the
// very frame in which Slide ends, the fourth, leaving no frame without a clip.
TEST_F(AnimationTest, QueuedCrossFadeWaitsForTheLayerToFinish) {
    player->play("Slide");
    player->crossFadeQueued("Idle", 0.25f);
    EXPECT_FALSE(player->isPlaying("Idle"));
    runFrames(3);
    EXPECT_FALSE(player->isPlaying("Idle"));
    runFrames(1);  // Slide ends
    EXPECT_TRUE(player->isPlaying("Idle"));
}

// A gun that fires every frame queues its way back to idle each time: once is enough.
TEST_F(AnimationTest, QueuingTheSameFadeAgainQueuesItOnce) {
    player->play("Slide");
    player->crossFadeQueued("Idle", 0.25f);
    player->crossFadeQueued("Idle", 0.25f);
    runFrames(4);  // Slide ends, Idle (2.5 s, once) starts
    EXPECT_TRUE(player->isPlaying("Idle"));
    // Idle needs ten frames for its 2.5 s. The eleventh matters: a second queued copy would have
    // started by then and would still be playing.
    runFrames(11);
    EXPECT_FALSE(player->isPlaying("Idle")) << "Idle played once and nothing waits behind it";
    EXPECT_FALSE(player->isPlayingAny());
}

// An unknown name is not an error: play reports it by returning false, the length reads 0, and the
// other calls have no effect.
TEST_F(AnimationTest, UnknownClipNamesDoNothing) {
    EXPECT_FALSE(player->play("Nope"));
    player->crossFade("Nope");
    player->crossFadeQueued("Nope", 0.1f);
    player->setClipSpeed("Nope", 2.0f);
    player->stop("Nope");
    EXPECT_FALSE(player->isPlaying("Nope"));
    EXPECT_FLOAT_EQ(player->clipLength("Nope"), 0.0f);
    // Running frames after the calls shows that none of them started or queued something that
    // would move the object later.
    runFrames(2);
    expectNear(object->localPosition(), {0, 0, 0});
}

// The start clip and its name are set before the component is created, because the name is looked
// up when it is first enabled. A clip without keys can still play; it just has no pose to apply.
TEST_F(AnimationTest, PlayAtStartStartsTheNamedClipOnFirstEnable) {
    auto* starter = addBeforeCreation<AnimationPlayer>(create("Fan"), [](AnimationPlayer& a) {
        a.addClip({"Spin", 1.0f, {}});
        a.playAtStart = "Spin";
    });
    EXPECT_TRUE(starter->isPlaying("Spin"));
}

// The text to write, and a part of the reason that the refusal must contain.
struct BadDataCase {
    const char* text;
    const char* mentions;
};

// The reason begins with a path into the data, counting from 0: the second clip repeating a name
// is reported at /1/name. Faults in the text as a whole, such as broken JSON, have no such path.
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
    // Slide comes from SetUp, so finding it after all the refusals shows that a bad write replaces
    // nothing, not even partly.
    EXPECT_TRUE(player->hasClip("Slide")) << "a refused write keeps the clips";
}

// A behaviour plays its own names; the map sends them to the clips a model has,
// even where a clip of the behaviour's name is given too.
TEST_F(AnimationTest, MappedNamesPlayTheirClip) {
    std::string reason;
    ASSERT_TRUE(setField(*player, "clips",
                         Value(std::string(R"([{"name": "Slide", "length": 1, "keys": [{"t": 1, "position": [10, 0, 0]}, {"t": 0, "position": [0, 0, 0]}]},
                                             {"name": "Walk", "length": 1}])")),
                         &reason))
        << reason;
    // A target that names no clip is accepted here, so the map can be written without regard to
    // the clips present. The miss shows only when the name is played.
    ASSERT_TRUE(setField(*player, "clipMap", Value(std::string(R"({"Walk": "Slide", "Gone": "Nowhere"})")), &reason))
        << reason;
    // Walk is a clip of its own here, but the map goes first and Slide starts. Queries go through
    // the map as well, which is why both names read as playing.
    EXPECT_TRUE(player->play("Walk"));
    EXPECT_TRUE(player->isPlaying("Slide"));
    EXPECT_TRUE(player->isPlaying("Walk"));
    EXPECT_FLOAT_EQ(player->clipLength("Walk"), 1.0f);
    runFrames(2);
    // Only Slide has keys, so reaching x 5 proves that it was the clip played.
    expectNear(object->localPosition(), {5, 0, 0});
    EXPECT_FALSE(player->play("Gone")) << "a name mapped to a missing clip plays nothing";
    // The text is written anew from the map, with sorted names and no spaces, so it need not match
    // what was set.
    EXPECT_EQ(getField(*player, "clipMap").as<std::string>(), R"({"Gone":"Nowhere","Walk":"Slide"})");

    // The map must be an object whose values are non-empty clip names; the path in the reason is
    // the name being mapped.
    for (const BadDataCase& c : std::vector<BadDataCase>{{R"(["Walk"])", "clip names"},
                                                          {R"({"Walk": 3})", "/Walk: expected the name"},
                                                          {R"({"Walk": ""})", "/Walk: expected the name"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(setField(*player, "clipMap", Value(std::string(c.text)), &reason));
        EXPECT_NE(reason.find(c.mentions), std::string::npos) << reason;
    }
    EXPECT_TRUE(player->isPlaying("Walk")) << "a refused write keeps the map";
}

}  // namespace
