// The animator: parameters, states and their fades.
#include "tests/support/MediaTestWorld.h"

namespace {

// The states text to write, and a part of the reason that must come back.
struct BadDataCase {
    const char* text;
    const char* mentions;
};

// ---------------------------------------------------------------- animator

class AnimatorTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // At 0.25 s a frame, the 0.5 s fade into Opened takes two frames.
        World::get().setFrameTime(0.25);
        animator = create("Gate")->add<Animator>();
        std::string reason;
        ASSERT_TRUE(setField(*animator, "parameters", Value(std::string(R"({"Open": false, "Locked": false})")), &reason))
            << reason;
        // Once Open is true, Locked alone decides between Opened and Snapped, so their conditions
        // never hold together. Opened has a fade and Snapped an explicit fade of 0, which gives
        // the transition test both kinds of switch.
        ASSERT_TRUE(setField(*animator, "states", Value(std::string(R"([
            {"name": "Closed", "when": {"Open": false}},
            {"name": "Opened", "when": {"Open": true, "Locked": false}, "fade": 0.5},
            {"name": "Snapped", "when": {"Locked": true}, "fade": 0}])")),
                             &reason))
            << reason;
    }
    Animator* animator = nullptr;
};

// An id depends only on the name, so code may keep it and use it in place of the name: a value set
// by id is read back by name. Setting an undeclared parameter does not create it, and it goes on
// reading false.
TEST_F(AnimatorTest, ParametersByNameAndIdAreTheSame) {
    EXPECT_EQ(Animator::parameterId("Open"), Animator::parameterId("Open"));
    EXPECT_NE(Animator::parameterId("Open"), Animator::parameterId("Locked"));
    animator->setBool(Animator::parameterId("Open"), true);
    EXPECT_TRUE(animator->getBool("Open"));
    animator->setBool("Missing", true);
    EXPECT_FALSE(animator->getBool("Missing"));
}

// The first frame after the change only begins the fade; the two after it use up its 0.5 s. Until
// the fade is over the current state remains the one being left, and the state being entered is
// known only as the next one.
TEST_F(AnimatorTest, AStateIsEnteredThroughAFadeWhenItsConditionsHold) {
    // Closed holds from the beginning, so it is simply current, with no transition into it.
    runFrames(2);
    EXPECT_TRUE(animator->currentStateIs("Closed"));
    EXPECT_FALSE(animator->inTransition());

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
    // The second argument picks the layer, and these states live in layer 0 alone.
    EXPECT_FALSE(animator->currentStateIs("Opened", 1)) << "only layer 0";

    // Opened requires Locked to be false, so now only Snapped holds.
    animator->setBool("Locked", true);
    runFrames(1);
    EXPECT_FALSE(animator->inTransition()) << "a zero fade switches at once";
    EXPECT_TRUE(animator->currentStateIs("Snapped"));
}

// Conditions are strictly booleans: 1 is not taken for true. Unknown keys are refused too, so a
// misspelt one is reported instead of being silently ignored.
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
    // Parameters are an object and not a list, so the path starts with the parameter's name
    // instead of an index.
    EXPECT_FALSE(setField(*animator, "parameters", Value(std::string(R"({"Open": "yes"})")), &reason));
    EXPECT_NE(reason.find("/Open: expected true or false"), std::string::npos) << reason;
}

}  // namespace
