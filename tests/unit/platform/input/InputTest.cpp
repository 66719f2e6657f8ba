// The input service: edges, forced edges, key case, axis clamping and the two faces.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace {

// Feeds scripted input frames through the shared Input service and checks what its two faces
// report. A test puts a frame in the source and samples it; the service compares that sample with
// the one before it, so a press or a release is the difference between two consecutive samples.
// The Input and World instances outlive a test, so set-up and tear-down reset the world and swap
// the source, and loops over several cases call clear() so that one case's held inputs cannot turn
// into edges in the next.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::get().reset();
        Input::instance().setSource(source);
    }
    void TearDown() override {
        // The service outlives the fixture, so the script is detached here rather than left in
        // place after its test ends.
        Input::instance().setSource(nullptr);
        World::get().reset();
    }
    // One call is one sampled frame, so two calls in a row are neighbouring frames. With no
    // argument the frame is empty: whatever was down goes up and reads as released.
    void frame(InputFrame f = {}) {
        source->set(std::move(f));
        Input::instance().sampleFrame();
    }
    // Shared with the service, and kept here so that a test can swap the frame while the service
    // goes on reading the same source.
    std::shared_ptr<ScriptedInput> source = std::make_shared<ScriptedInput>();
};

// One kind of input: how a frame holds it down or forces its edges, and how a face reads it.
struct InputKind {
    const char* name;
    // forceRelease is null for the touch kind, so test it before calling: an empty std::function
    // throws std::bad_function_call.
    std::function<void(InputFrame&)> holdDown, forcePress, forceRelease;
    std::function<bool(const InputFace&)> held, pressed, released;
    // A reference, so the face must live as long as the static table that holds it.
    const InputFace& face;
};

const std::vector<InputKind>& inputKinds() {
    // Built on the first call and shared by the tests that loop over the kinds; it stays const
    // because a change would carry over from one test to another.
    static const std::vector<InputKind> kinds = {
        {"button", [](InputFrame& f) { f.buttons.insert("Fire"); },
         [](InputFrame& f) { f.forcePressButtons.insert("Fire"); },
         [](InputFrame& f) { f.forceReleaseButtons.insert("Fire"); },
         [](const InputFace& i) { return i.held("Fire"); }, [](const InputFace& i) { return i.pressed("Fire"); },
         [](const InputFace& i) { return i.released("Fire"); }, Input::plain()},
        {"key", [](InputFrame& f) { f.keys.insert("e"); }, [](InputFrame& f) { f.forcePressKeys.insert("e"); },
         [](InputFrame& f) { f.forceReleaseKeys.insert("e"); },
         [](const InputFace& i) { return i.keyHeld("e"); }, [](const InputFace& i) { return i.keyPressed("e"); },
         [](const InputFace& i) { return i.keyReleased("e"); }, Input::plain()},
        {"mouse", [](InputFrame& f) { f.mouse.insert(1); }, [](InputFrame& f) { f.forcePressMouse.insert(1); },
         [](InputFrame& f) { f.forceReleaseMouse.insert(1); },
         [](const InputFace& i) { return i.mouseHeld(1); }, [](const InputFace& i) { return i.mousePressed(1); },
         [](const InputFace& i) { return i.mouseReleased(1); }, Input::plain()},
        // On-screen controls have no forced release: stopping naming them releases them.
        {"touch", [](InputFrame& f) { f.touch.insert("Jump"); }, [](InputFrame& f) { f.forcePressTouch.insert("Jump"); },
         nullptr, [](const InputFace& i) { return i.held("Jump"); },
         [](const InputFace& i) { return i.pressed("Jump"); }, [](const InputFace& i) { return i.released("Jump"); },
         Input::touch()},
    };
    return kinds;
}

TEST_F(InputTest, PressAndReleaseEachReadInExactlyOneFrame) {
    struct Frame {
        bool down, held, pressed, released;
    };
    // The columns are the input, then the three expected reads. Down in frames 1 to 3 gives a
    // press in 1 alone and a release in 4 alone; frames 6 and 7 are a tap one frame long, which
    // must still give one press and one release.
    const std::vector<Frame> frames = {
        {false, false, false, false}, {true, true, true, false}, {true, true, false, false},
        {true, true, false, false},   {false, false, false, true}, {false, false, false, false},
        {true, true, true, false},    {false, false, false, true},
    };
    for (const InputKind& kind : inputKinds()) {
        // Starts this kind with nothing down and no edges left over from the last one.
        Input::instance().clear();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            InputFrame f;
            if (frames[i].down) kind.holdDown(f);
            frame(f);
            SCOPED_TRACE(std::string(kind.name) + " frame " + std::to_string(i));
            EXPECT_EQ(kind.held(kind.face), frames[i].held);
            EXPECT_EQ(kind.pressed(kind.face), frames[i].pressed);
            EXPECT_EQ(kind.released(kind.face), frames[i].released);
            // Reads have no side effects: asking again gives the same answer.
            EXPECT_EQ(kind.pressed(kind.face), frames[i].pressed);
        }
    }
}

TEST_F(InputTest, ForcedEdgesReportEvenWithoutAChangeOfState) {
    struct Case {
        bool downBefore, downNow, forcePress, forceRelease, pressed, released;
    };
    const std::vector<Case> cases = {
        {true, true, true, false, true, false},    // a new step's press while already held
        {true, true, false, false, false, false},  // held on: no new press
        {false, false, false, true, false, true},  // a release of something never down
        {false, false, true, false, false, false}, // a forced press of an input that is up reads nothing
        {true, false, false, true, false, true},   // a plain release, forced as well: still one release
    };
    for (const InputKind& kind : inputKinds()) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            // Skips cases 3 and 4 for touch, which has no forced release to call.
            if (c.forceRelease && !kind.forceRelease) continue;
            Input::instance().clear();
            // The two frames set the state before and the state now, and the forced edges go into
            // the second alone. In case 0 the input is down in both, so the press read at the end
            // can come from nothing but the forced edge.
            InputFrame before, now;
            if (c.downBefore) kind.holdDown(before);
            if (c.downNow) kind.holdDown(now);
            if (c.forcePress) kind.forcePress(now);
            if (c.forceRelease) kind.forceRelease(now);
            frame(before);
            frame(now);
            SCOPED_TRACE(std::string(kind.name) + " case " + std::to_string(i));
            EXPECT_EQ(kind.pressed(kind.face), c.pressed);
            EXPECT_EQ(kind.released(kind.face), c.released);
        }
    }
}

// Key names are compared without regard to case on both sides: the sampled name may be the
// capitalised one ("ESCAPE" read as "escape") or the name asked for may be ("e" read as "E").
TEST_F(InputTest, KeysMatchWhateverTheCase) {
    struct Case {
        const char* sampled;
        const char* read;
    };
    const std::vector<Case> cases = {
        {"e", "E"}, {"left shift", "Left Shift"}, {"Space", "space"}, {"ESCAPE", "escape"}, {"1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sampled) + " read as " + c.read);
        Input::instance().clear();
        InputFrame f;
        f.keys.insert(c.sampled);
        frame(f);
        EXPECT_TRUE(Input::plain().keyHeld(c.read));
        EXPECT_TRUE(Input::plain().keyPressed(c.read));
        EXPECT_TRUE(Input::touch().keyPressed(c.read));
        // An empty frame lets the key go, which checks that the release edge ignores case too.
        frame();
        EXPECT_TRUE(Input::plain().keyReleased(c.read));
    }
}

// Unlike keys, button names are compared exactly: neither another case nor a longer name that
// starts the same way matches.
TEST_F(InputTest, ButtonNamesMatchOnlyAsSpelled) {
    InputFrame f;
    f.buttons.insert("Fire");
    frame(f);
    EXPECT_TRUE(Input::plain().held("Fire"));
    EXPECT_FALSE(Input::plain().held("fire"));
    EXPECT_FALSE(Input::plain().held("Fire1"));
}

TEST_F(InputTest, MovementAxesAreClampedAndMouseAxesAreNot) {
    // Ordering comparisons with NaN are false, so a clamp made of them can let it through; the
    // table expects a NaN axis to read as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* axis;
        float given, read;
    };
    // Movement axes are held to -1 to 1, so 3.0 reads as 1.0 and -2.5 as -1.0, while 0.4 is left
    // alone. Mouse axes are distances moved in a frame, so 7.5 and -12.0 must come through whole.
    const std::vector<Case> cases = {
        {"Horizontal", 3.0f, 1.0f},         {"Vertical", -2.5f, -1.0f},     {"Horizontal", 0.4f, 0.4f},
        {"HeliVertical1", 1.5f, 1.0f},      {"Mouse X", 7.5f, 7.5f},        {"Mouse Y", -12.0f, -12.0f},
        {"Mouse ScrollWheel", 2.0f, 2.0f},  {"Vertical", nan, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axis) + " = " + std::to_string(c.given));
        InputFrame f;
        f.axes[c.axis] = c.given;
        frame(f);
        EXPECT_FLOAT_EQ(Input::plain().axis(c.axis), c.read);
        EXPECT_FLOAT_EQ(Input::touch().axis(c.axis), c.read);
    }
    // An axis that no frame has set reads as 0 rather than failing.
    EXPECT_FLOAT_EQ(Input::plain().axis("Not An Axis"), 0.0f);
}

TEST_F(InputTest, OnScreenControlsReachOnlyTheTouchAwareFace) {
    InputFrame f;
    f.touch.insert("Jump");
    f.buttons.insert("Fire");
    frame(f);
    EXPECT_TRUE(Input::touch().held("Jump"));
    EXPECT_TRUE(Input::touch().pressed("Jump"));
    EXPECT_FALSE(Input::plain().held("Jump"));
    EXPECT_FALSE(Input::plain().pressed("Jump"));
    EXPECT_TRUE(Input::touch().held("Fire"));
    EXPECT_TRUE(Input::plain().held("Fire"));

    InputFrame forcedOnly;
    forcedOnly.buttons.insert("Fire");
    forcedOnly.touch.insert("Jump");
    forcedOnly.forcePressTouch.insert("Jump");
    forcedOnly.forcePressTouch.insert("Fire");  // a touch edge does not press a keyboard button for the plain face
    // Jump was already down in the frame before, so its press here comes from the forced edge.
    // Fire is held as a button and forced as a touch: the touch-aware face joins the two into a
    // press, while the plain face sees a button that is simply still held.
    frame(forcedOnly);
    EXPECT_TRUE(Input::touch().pressed("Jump"));
    EXPECT_FALSE(Input::plain().pressed("Jump"));
    EXPECT_FALSE(Input::plain().pressed("Fire"));
    EXPECT_TRUE(Input::touch().pressed("Fire"));

    // The plain face never saw Jump go down, so it must not report it coming up.
    frame();
    EXPECT_TRUE(Input::touch().released("Jump"));
    EXPECT_FALSE(Input::plain().released("Jump"));
}

TEST_F(InputTest, WithoutASourceEverythingIsUp) {
    InputFrame f;
    f.buttons.insert("Fire");
    f.mousePosition = {10, 20};
    frame(f);
    Input::instance().setSource(nullptr);
    // A sample without a source counts as an empty frame, not as a skipped one: Fire, down in the
    // last sample, reads as released, and the mouse position goes back to zero.
    Input::instance().sampleFrame();
    EXPECT_FALSE(Input::plain().held("Fire"));
    EXPECT_TRUE(Input::plain().released("Fire"));
    EXPECT_FLOAT_EQ(Input::plain().mousePosition().x, 0.0f);
}

TEST_F(InputTest, TheWorldSamplesInputEachFrameAndARestartClearsIt) {
    InputFrame f;
    f.buttons.insert("Fire");
    f.mousePosition = {320, 240};
    // Sets the source directly instead of calling frame(), because runFrame() takes the sample
    // itself; a second sample of the same frame would turn the press into a hold.
    source->set(f);
    World::get().runFrame();
    EXPECT_TRUE(Input::plain().pressed("Fire"));
    EXPECT_FLOAT_EQ(Input::plain().mousePosition().y, 240.0f);
    // The script is unchanged and still holds Fire down, so this second sample gives a hold with
    // no new press.
    World::get().runFrame();
    EXPECT_TRUE(Input::plain().held("Fire"));
    EXPECT_FALSE(Input::plain().pressed("Fire"));

    // The reset forgets what was down, so the same unchanged script reads as a fresh press in the
    // next frame.
    World::get().reset();
    EXPECT_FALSE(Input::plain().held("Fire"));
    World::get().runFrame();  // the source survives a restart
    EXPECT_TRUE(Input::plain().pressed("Fire"));
}

}  // namespace
