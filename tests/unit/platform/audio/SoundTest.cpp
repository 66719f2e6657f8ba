// Audio sources, one-shots and the sound record.
#include "tests/support/MediaTestWorld.h"

namespace {

// ---------------------------------------------------------------- sound

struct SoundCase {
    const char* what;
    bool clipSet;
    bool sourceEnabled;
    bool objectActive;
    // Chooses playOneShot, which takes its clip as an argument, over play, which uses the one set
    // on the source.
    bool oneShot;
    bool recorded;
};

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
        // Emptied for each case, so the count checked below belongs to this case alone.
        SoundRecord::instance().clear();
        SceneObject* holder = create("Speaker");
        auto* source = holder->add<AudioSource>();
        const ClipRef clip = makeClip("shot", 1.0f);
        if (c.clipSet) source->clip = clip;
        // Both switches are set before playing; either one being off is enough to keep the sound
        // out of the record.
        source->setEnabled(c.sourceEnabled);
        holder->setActive(c.objectActive);
        if (c.oneShot)
            source->playOneShot(c.clipSet ? clip : nullptr);
        else
            source->play();
        EXPECT_EQ(SoundRecord::instance().plays().size(), c.recorded ? 1u : 0u);
        // The frame lets the destroyed speaker leave before the next case creates one with the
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
    runFrames(3);
    source->play();
    source->playOneShot(makeClip("beep", 0.1f), 0.5f);

    const auto& plays = SoundRecord::instance().plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "horn");
    // The truck's turn of 90 degrees about y takes its local +z to world +x, so the horn's (0, 1,
    // 2) becomes (2, 1, 0), added to the truck's (10, 0, 0).
    expectNear(plays[0].position, {12, 1, 0});
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.5f);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(plays[0].frame, 3u);
    EXPECT_EQ(plays[1].clip, "beep");
    // The one-shot's own scale multiplies the source's volume, 0.5 * 0.5 = 0.25, and it does not
    // loop although the source does.
    EXPECT_FLOAT_EQ(plays[1].volume, 0.25f);
    EXPECT_FALSE(plays[1].loop);
}

TEST_F(MediaTest, PlayAtStartPlaysOnTheFirstEnableOnly) {
    SceneObject* holder = create("Music");
    // The fields have to be in place before the source is first enabled, because that is when
    // playAtStart is acted on; setting them after a plain add would come too late.
    auto* source = addBeforeCreation<AudioSource>(holder, [](AudioSource& s) {
        s.clip = makeClip("theme", 10.0f);
        s.playAtStart = true;
    });
    EXPECT_EQ(SoundRecord::instance().plays().size(), 1u);
    EXPECT_TRUE(source->isPlaying());

    holder->setActive(false);
    EXPECT_FALSE(source->isPlaying()) << "deactivating silences the source";
    holder->setActive(true);
    source->setEnabled(false);
    source->setEnabled(true);
    // Neither reactivating the object nor re-enabling the component starts the clip again, so the
    // count is still 1.
    EXPECT_EQ(SoundRecord::instance().plays().size(), 1u);
}

struct PlayingCase {
    const char* what;
    float pitch;
    bool loop;
    int frames;  // of 0.1 s
    bool playing;
};

TEST_F(MediaTest, SourcePlaysForTheClipLengthOverItsPitch) {
    // A one-second clip lasts 1 / |pitch| seconds: 0.5 s or 5 frames at pitch 2, and 2 s or 20
    // frames at -0.5. The frame that reaches the end already counts as silent.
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
        source->stop();
        EXPECT_FALSE(source->isPlaying());
    }
}

TEST_F(MediaTest, OneShotOnASourceSoundsForItsOwnLengthAndLeavesTheClipAlone) {
    World::get().setFrameTime(0.1);
    auto* source = create("Gun")->add<AudioSource>();
    source->clip = makeClip("reload", 5.0f);
    // The one-shot's 0.3 s is three frames; were the source's own 5 s clip timed instead, it would
    // still be playing at the last check.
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
    // The Ref turns false once the object is gone, so the removal can be checked without touching
    // the raw pointer.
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

    EXPECT_EQ(playClipAt(nullptr, {}), nullptr);
    // Covers both the finished shot and the null clip: neither leaves an object behind.
    EXPECT_EQ(World::get().findByName("One shot audio"), nullptr);
}

}  // namespace
