// The on-screen controls: what fingers on them give the touch-aware face.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/windowed/TouchControls.h"

namespace {

const Vec2 kScreen{1280.0f, 720.0f};

// An unknown name marks the test as failed and returns the origin. The test goes on, so later
// failures may only follow from this one.
Vec2 centreOf(const TouchControls& touch, const std::string& name) {
    for (const auto& c : touch.controls())
        if (c.name == name) return c.centre;
    ADD_FAILURE() << "no control " << name;
    return {};
}

class TouchControlsTest : public ::testing::Test {
protected:
    void SetUp() override { touch.layout(kScreen); }
    // Stands for one rendered frame. Taps and look deltas are used up by apply, so each call moves
    // the state on, and a test must keep the result if it wants to check several things about one
    // frame.
    InputFrame frame() {
        InputFrame f;
        touch.apply(LookScale{}, f);
        return f;
    }
    TouchControls touch;
};

TEST_F(TouchControlsTest, EachButtonHoldsItsName) {
    for (const char* name : {"Fire", "Fire2", "Jump", "Crouch", "GoProne", "Run", "Reload", "switchFireMode", "Use"}) {
        touch.fingerDown(1, centreOf(touch, name));
        const InputFrame held = frame();
        EXPECT_TRUE(held.touch.count(name)) << name;
        EXPECT_TRUE(held.forcePressTouch.count(name)) << name;
        // A second frame with the finger still down must report the button as held, and lifting
        // the finger must clear it by the next frame.
        EXPECT_TRUE(frame().touch.count(name)) << name << " stays held";
        touch.fingerUp(1);
        EXPECT_FALSE(frame().touch.count(name)) << name << " let go";
    }
}

// Pickups and vehicle doors read the key "e", on either face.
TEST_F(TouchControlsTest, UseAlsoPressesTheKeyE) {
    touch.fingerDown(1, centreOf(touch, "Use"));
    touch.fingerUp(1);
    const InputFrame tapped = frame();
    EXPECT_TRUE(tapped.keys.count("e"));
    EXPECT_TRUE(tapped.forcePressKeys.count("e"));
    EXPECT_FALSE(frame().keys.count("e"));
    // This finger stays down, so the missing key is down to the choice of control and not to a
    // finger already lifted.
    touch.fingerDown(1, centreOf(touch, "Jump"));
    EXPECT_FALSE(frame().keys.count("e")) << "only Use carries the key";
}

TEST_F(TouchControlsTest, ATapBetweenFramesStillPressesOnce) {
    // Both events arrive before any frame is read. The press has to be kept until the next frame
    // and then dropped, or a quick tap would be lost or repeat.
    touch.fingerDown(7, centreOf(touch, "Jump"));
    touch.fingerUp(7);
    const InputFrame tapped = frame();
    EXPECT_TRUE(tapped.touch.count("Jump"));
    EXPECT_TRUE(tapped.forcePressTouch.count("Jump"));
    EXPECT_FALSE(frame().touch.count("Jump"));
}

TEST_F(TouchControlsTest, StickMovesAndLetsGo) {
    const Vec2 stick = centreOf(touch, "Move");
    touch.fingerDown(1, stick);
    // The finger keeps hold of the stick far outside its circle, and the travel is cut off at 1.
    touch.fingerMove(1, stick + Vec2{500.0f, 0.0f});  // past the rim: full travel
    InputFrame pushed = frame();
    EXPECT_FLOAT_EQ(pushed.axes["Horizontal"], 1.0f);
    // Screen y grows downwards, so moving up means subtracting from y, while the Vertical axis
    // must come out positive.
    touch.fingerMove(1, stick - Vec2{0.0f, 500.0f});  // up the screen walks forward
    EXPECT_FLOAT_EQ(frame().axes["Vertical"], 1.0f);
    touch.fingerUp(1);
    // A released stick leaves the axis out of the frame and does not report 0. The check uses
    // count because the [] operator would itself insert an entry.
    EXPECT_EQ(frame().axes.count("Vertical"), 0u);
}

TEST_F(TouchControlsTest, LookAreaGivesDeltas) {
    // On the 1280 x 720 screen this is (768, 288), in the right half. The assertion makes sure no
    // control lies there, which would take the finger instead.
    const Vec2 start{kScreen.x * 0.6f, kScreen.y * 0.4f};
    ASSERT_FALSE(touch.onControl(start));
    touch.fingerDown(3, start);
    // A drag of 100 pixels right and 20 up. The vertical part changes sign, from -20 on the screen
    // to +20 on the look axis.
    touch.fingerMove(3, start + Vec2{100.0f, -20.0f});
    InputFrame looked = frame();
    EXPECT_FLOAT_EQ(looked.axes["Mouse X"], 100.0f * TouchControls::kLookPerPixel);
    EXPECT_FLOAT_EQ(looked.axes["Mouse Y"], 20.0f * TouchControls::kLookPerPixel);
    EXPECT_EQ(frame().axes.count("Mouse X"), 0u) << "a delta is spent once";
}

TEST_F(TouchControlsTest, PauseAndWeaponSwitch) {
    touch.fingerDown(1, centreOf(touch, "escape"));
    touch.fingerUp(1);
    InputFrame paused = frame();
    EXPECT_TRUE(paused.keys.count("escape"));
    EXPECT_TRUE(paused.forcePressKeys.count("escape"));
    // The finger is never lifted, yet the second frame has no wheel movement: the switch follows
    // the touch itself, not the holding.
    touch.fingerDown(2, centreOf(touch, "Weapon"));
    EXPECT_GT(frame().axes["Mouse ScrollWheel"], 0.0f);
    EXPECT_EQ(frame().axes.count("Mouse ScrollWheel"), 0u) << "one switch per tap";
}

TEST_F(TouchControlsTest, LeftHalfOutsideControlsDoesNothing) {
    // The finger moves 64 pixels, from x = 384 to 448, so a look area that reached into the left
    // half would give a delta here.
    touch.fingerDown(1, {kScreen.x * 0.3f, kScreen.y * 0.3f});
    touch.fingerMove(1, {kScreen.x * 0.35f, kScreen.y * 0.3f});
    const InputFrame f = frame();
    EXPECT_TRUE(f.touch.empty());
    EXPECT_TRUE(f.axes.empty());
}

TEST_F(TouchControlsTest, ControlsStayOnScreenAtAnySize) {
    // Wide, upright and small screens are laid out on the same object in turn, so each layout call
    // must replace the previous positions.
    for (Vec2 screen : {Vec2{1920, 1080}, Vec2{800, 1280}, Vec2{640, 360}}) {
        touch.layout(screen);
        for (const auto& c : touch.controls()) {
            // The full circle has to fit, not just its centre, so the radius is counted on all
            // four sides.
            EXPECT_GE(c.centre.x - c.radius, 0.0f) << c.name;
            EXPECT_LE(c.centre.x + c.radius, screen.x) << c.name;
            EXPECT_GE(c.centre.y - c.radius, 0.0f) << c.name;
            EXPECT_LE(c.centre.y + c.radius, screen.y) << c.name;
        }
    }
}

}  // namespace
