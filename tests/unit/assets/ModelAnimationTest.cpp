// A model file's clips on the animation player and through the animator:
// the same timing as inline clips of the same length.
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/ModelFile.h"
#include "platform/components/AnimationPlayer.h"
#include "platform/components/Animator.h"
#include "platform/core/Describe.h"
#include "platform/core/World.h"

namespace {

// Runs two animation players side by side, one with clips from a model file and one with the same
// clips written inline, and expects equal lengths, times and playing states frame by frame. The
// fixture builds both in the shared world and fills them through setField, which sets a described
// field from JSON text and hands back the reason for a refusal. The second test adds an Animator
// to the file-backed player's object and checks that a parameter change fades one file clip into
// another. The world is a singleton, so it is reset both before and after each test.
template <class T>
bool setField(T& component, const char* name, const std::string& json, std::string* reason = nullptr) {
    const FieldInfo* field = Registry::instance().of<T>().field(name);
    std::string error;
    // An unknown field name stops at the null check, giving false with an empty reason; a rejected
    // value gives false with the setter's message.
    const bool ok = field && field->set(&component, Value(json), error);
    if (reason) *reason = error;
    return ok;
}

class ModelAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        World::get().reset();
        // A tenth of a second per frame turns clip lengths into frame counts: walk's 1 second is
        // ten frames.
        World::get().setFrameTime(0.1);
        // Has to come before the model field is set below, whose path is relative to this folder.
        setAssetsFolder(std::string(THICKET_SOURCE_DIR) + "/assets");
        fromFile = World::get().createObject("FromFile")->add<AnimationPlayer>();
        inlined = World::get().createObject("Inline")->add<AnimationPlayer>();
        std::string reason;
        ASSERT_TRUE(setField(*fromFile, "model", R"({"asset": "models/beast.glb"})", &reason)) << reason;
        // These lengths must match the clips in beast.glb, since the timing test compares the two
        // players directly.
        ASSERT_TRUE(setField(*inlined, "clips", R"([{"name": "walk", "length": 1}, {"name": "hit", "length": 0.4},
                                                   {"name": "die", "length": 1.2}])", &reason))
            << reason;
    }
    void TearDown() override { World::get().reset(); }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) World::get().runFrame();
    }
    AnimationPlayer* fromFile = nullptr;
    AnimationPlayer* inlined = nullptr;
};

TEST_F(ModelAnimation, FileClipsKeepTimeLikeInlineClips) {
    for (const char* clip : {"walk", "hit", "die"}) EXPECT_FLOAT_EQ(fromFile->clipLength(clip), inlined->clipLength(clip)) << clip;
    for (AnimationPlayer* p : {fromFile, inlined}) {
        p->setClipWrapMode("walk", WrapMode::Loop);
        p->play("walk");
        p->crossFadeQueued("hit", 0.1f);
    }
    for (int frame = 0; frame < 30; ++frame) {
        runFrames(1);
        for (const char* clip : {"walk", "hit", "die"}) {
            EXPECT_EQ(fromFile->isPlaying(clip), inlined->isPlaying(clip)) << clip << " at frame " << frame;
            EXPECT_FLOAT_EQ(fromFile->clipTime(clip), inlined->clipTime(clip)) << clip << " at frame " << frame;
        }
        // Both players switch after the same frame, the eleventh, at 1.1 seconds. The 1.2 seconds
        // of die then end near 2.3, well inside the 3 seconds run, so nothing should be playing
        // after the loop.
        if (frame == 10) {
            fromFile->crossFade("die", 0.3f);
            inlined->crossFade("die", 0.3f);
        }
    }
    EXPECT_FALSE(fromFile->isPlayingAny());
    // Only the file's clips pose a skeleton.
    fromFile->play("walk");
    EXPECT_EQ(fromFile->modelSamples().size(), 1u);
    EXPECT_TRUE(inlined->modelSamples().empty());
}

TEST_F(ModelAnimation, AnimatorStatesFadeInTheirClips) {
    Animator* animator = fromFile->object().add<Animator>();
    std::string reason;
    ASSERT_TRUE(setField(*animator, "parameters", R"({"Dead": false})", &reason)) << reason;
    ASSERT_TRUE(setField(*animator, "states", R"([{"name": "Walking", "clip": "walk"},
                                                 {"name": "Dying", "when": {"Dead": true}, "clip": "die", "fade": 0.2}])",
                         &reason))
        << reason;
    runFrames(1);
    EXPECT_TRUE(fromFile->isPlaying("walk"));
    animator->setBool("Dead", true);
    runFrames(1);
    EXPECT_TRUE(fromFile->isPlaying("die"));
    // With the frame that started the fade, this passes its 0.2 seconds at 0.1 a frame, so walk
    // must have stopped.
    runFrames(3);
    EXPECT_FALSE(fromFile->isPlaying("walk")) << "faded out";
    EXPECT_TRUE(animator->currentStateIs("Dying"));
    // A number in place of a clip name is refused, and the reason gives the path to it: entry 0,
    // key clip.
    EXPECT_FALSE(setField(*animator, "states", R"([{"name": "A", "clip": 3}])", &reason));
    EXPECT_NE(reason.find("/0/clip: expected a clip name"), std::string::npos) << reason;
}

}  // namespace
