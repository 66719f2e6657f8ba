// The immediate-mode GUI (recording, clicks, windows, the matrix, skins) and
// the widget components.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiRecord.h"
#include "platform/gui/GuiSkin.h"
#include "platform/gui/Selectable.h"
#include "platform/gui/Slider.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISelection.h"
#include "platform/input/Input.h"
#include "platform/base/Log.h"
#include "tests/support/MessageProbe.h"

// Draws whatever the test gives it, in every GUI pass.
class GuiTestDrawer : public Component {
public:
    // No field is described here, so a test assigns draw directly on the component instead of
    // setting it by name.
    static void describe(ClassBuilder<GuiTestDrawer>&) {}
    std::function<void()> draw;
    void onGui() override {
        // The component is added before draw is assigned, and calling an empty std::function
        // throws, so a drawer without a callback simply draws nothing.
        if (draw) draw();
    }
};
REGISTER_COMPONENT(GuiTestDrawer);

namespace {

// The slack expectRect allows on position and size separately, so an edge may be off by half a
// pixel before a test fails.
constexpr float kHalfPixel = 0.5f;

// The world, the log, the input and the GUI record are singletons shared by the tests in one
// process. The fixture therefore starts from a reset world, an empty log and its own scripted
// input, and a test only sees what it caused itself.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::get().reset();
        Log::instance().clear();
        Input::instance().setSource(input);
    }
    void TearDown() override {
        // The Input singleton outlives the fixture, so it must not go on using this test's
        // ScriptedInput after the test has ended.
        Input::instance().setSource(nullptr);
        // The drawers hold lambdas that refer to local variables of the finished test body.
        // Resetting the world here means no later frame can run them.
        World::get().reset();
    }

    // Each call creates another object, so one test can hold several drawers side by side.
    // Callbacks usually capture by reference: what they capture must still exist whenever a frame
    // runs.
    GuiTestDrawer* drawer(std::function<void()> draw) {
        auto* d = World::get().createObject("Drawer")->add<GuiTestDrawer>();
        d->draw = std::move(draw);
        return d;
    }
    // This returns a reference to the record's own list, and the next frame changes what it holds.
    // Read the entries again after running a frame rather than keeping one.
    static const std::vector<GuiDrawCall>& drawn() { return GuiRecord::instance().lastPass(); }
    // Queueing alone does nothing visible; the frame that follows delivers the click. That same
    // frame also repaints, so drawn() afterwards shows the state after the click.
    static void clickAt(Vec2 point) {
        GuiRecord::instance().queueClick(point);
        World::get().runFrame();
    }
    // Matches a part of a line, so a test can leave out whatever the log adds around the message.
    // SetUp clears the log, which keeps messages of earlier tests from matching.
    static bool logged(const std::string& text) {
        for (const auto& line : Log::instance().lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // Built together with the fixture, so it already exists when SetUp hands it to Input. Tests
    // change the input of the coming frame through input->set.
    std::shared_ptr<ScriptedInput> input = std::make_shared<ScriptedInput>();
};

void expectRect(const Rect& got, const Rect& expected) {
    EXPECT_NEAR(got.x, expected.x, kHalfPixel);
    EXPECT_NEAR(got.y, expected.y, kHalfPixel);
    EXPECT_NEAR(got.width, expected.width, kHalfPixel);
    EXPECT_NEAR(got.height, expected.height, kHalfPixel);
}

// Tighter than the tolerance for rectangles, but not exact, because a rotated point passes through
// sine and cosine and picks up small float errors.
void expectPoint(Vec2 got, Vec2 expected) {
    EXPECT_NEAR(got.x, expected.x, 1e-3f);
    EXPECT_NEAR(got.y, expected.y, 1e-3f);
}

// ---------------------------------------------------------------- recording

TEST_F(GuiTest, EachCallIsRecordedWithItsRectTextAndClampedAlpha) {
    struct Case {
        float alphaSet, alphaRecorded;
    };
    // Values outside 0 to 1 are clamped: -0.3 is recorded as 0 and 1.7 as 1, while 0.5 and 1 stay
    // as they are.
    const std::vector<Case> cases = {{0.5f, 0.5f}, {-0.3f, 0.0f}, {1.7f, 1.0f}, {1.0f, 1.0f}};
    // The button call gets a pointer to this style, so it is declared outside the loop and
    // outlives the frames that use it. The record is checked for its name.
    GuiStyle bigText;
    bigText.name = "bigText";
    for (const Case& c : cases) {
        SCOPED_TRACE("alpha " + std::to_string(c.alphaSet));
        // Without the reset, the drawer of the previous case would still draw, and the second case
        // would record eight calls instead of four.
        World::get().reset();
        drawer([&] {
            // The colour is set once and stays in force for the four calls below, so each of them
            // must carry the same clamped alpha.
            gui::setColor({1, 1, 1, c.alphaSet});
            gui::label({10, 20, 300, 40}, "Hello");
            gui::box({0, 0, 1920, 1080});
            gui::button({5, 6, 70, 80}, "OK", &bigText);
            gui::texture({1, 2, 3, 4}, nullptr);
        });
        World::get().runFrame();

        struct Expected {
            const char* kind;
            Rect rect;
            const char* text;
            const char* style;
        };
        // A call without text or without a style is recorded with an empty string in that place.
        const std::vector<Expected> expected = {
            {"label", {10, 20, 300, 40}, "Hello", ""},
            {"box", {0, 0, 1920, 1080}, "", ""},
            {"button", {5, 6, 70, 80}, "OK", "bigText"},
            {"texture", {1, 2, 3, 4}, "", ""},
        };
        // The size has to stop the test when it is wrong, because the loop below indexes drawn()
        // by the length of the expected list.
        ASSERT_EQ(drawn().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(drawn()[i].kind, expected[i].kind);
            expectRect(drawn()[i].rect, expected[i].rect);
            EXPECT_EQ(drawn()[i].text, expected[i].text);
            EXPECT_EQ(drawn()[i].style, expected[i].style);
            EXPECT_FLOAT_EQ(drawn()[i].alpha, c.alphaRecorded);
        }
    }
}

TEST_F(GuiTest, OnlyTheRepaintPassOfTheLastFrameIsRecorded) {
    // When other tests ran earlier in the same process, this holds only if the world reset in
    // SetUp also empties the record.
    EXPECT_TRUE(drawn().empty()) << "nothing before the first frame";
    // No frame is running here, so there is no pass for the label to belong to, and the current
    // event reads Layout.
    gui::label({0, 0, 10, 10}, "outside any pass");
    EXPECT_EQ(gui::currentEvent(), GuiEvent::Layout);

    int frame = 0;
    std::vector<GuiEvent> events;
    drawer([&] {
        events.push_back(gui::currentEvent());
        // The text is built when the callback runs, so it shows the value frame has at that moment
        // and tells which frame a recorded call came from.
        gui::label({0, 0, 10, 10}, "frame " + std::to_string(frame));
    });
    frame = 1;
    World::get().runFrame();
    frame = 2;
    clickAt({500, 500});
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].text, "frame 2");
    // The first frame has no click and gives one Repaint. The click's frame runs the callback
    // three times, for MouseDown, MouseUp and Repaint, yet only one label ends up in the record.
    // The drawer never sees a Layout pass.
    const std::vector<GuiEvent> expected = {GuiEvent::Repaint, GuiEvent::MouseDown, GuiEvent::MouseUp,
                                            GuiEvent::Repaint};
    EXPECT_EQ(events, expected);
}

TEST_F(GuiTest, EachComponentStartsFromAFreshState) {
    // This drawer leaves its colour and rotation in place on purpose. The next one must still
    // start with alpha 1 and the identity matrix.
    drawer([] {
        gui::setColor({1, 0, 0, 0.2f});
        gui::rotateAroundPivot(45, {100, 100});
        gui::label({0, 0, 10, 10}, "first");
    });
    drawer([] { gui::label({0, 0, 10, 10}, "second"); });
    World::get().runFrame();
    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_FLOAT_EQ(drawn()[0].alpha, 0.2f);
    EXPECT_FLOAT_EQ(drawn()[1].alpha, 1.0f);
    // The matrix is compared element by element against the identity, so any leftover of the 45
    // degree turn or of its pivot shows up.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(drawn()[1].matrix.m[i], Mat4::identity().m[i]);
}

TEST_F(GuiTest, DisabledComponentsAndInactiveObjectsDrawNothing) {
    GuiTestDrawer* disabled = drawer([] { gui::label({0, 0, 1, 1}, "disabled"); });
    // This switches off the component while its object stays active. The next drawer covers the
    // other case, an enabled component on an inactive object.
    disabled->setEnabled(false);
    SceneObject* inactive = World::get().createObject("Inactive");
    inactive->add<GuiTestDrawer>()->draw = [] { gui::label({0, 0, 1, 1}, "inactive"); };
    inactive->setActive(false);
    // A third drawer that does draw proves the pass really ran; otherwise an empty record could
    // pass for success.
    drawer([] { gui::label({0, 0, 1, 1}, "drawn"); });
    World::get().runFrame();
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].text, "drawn");
}

// ---------------------------------------------------------------- clicks

TEST_F(GuiTest, AQueuedClickReachesTheButtonInItsMouseUpPass) {
    // Covers x from 100 to 300 and y from 100 to 150. The left and top edges belong to the button
    // and the right edge does not, so (100, 100) hits and (300, 120) misses.
    const Rect play{100, 100, 200, 50};
    struct Case {
        const char* what;
        Vec2 point;
        int clicks;
    };
    const std::vector<Case> cases = {
        {"centre", play.center(), 1},
        {"top-left corner", {100, 100}, 1},
        {"right edge, outside", {300, 120}, 0},
        {"above", {150, 99}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World::get().reset();
        int clicks = 0;
        // Starts as an event in which no click is expected, so the check for MouseUp below can
        // only pass if the callback stored it.
        GuiEvent clickedIn = GuiEvent::Layout;
        drawer([&] {
            if (gui::button(play, "Play")) {
                ++clicks;
                clickedIn = gui::currentEvent();
            }
            // The label comes after the button in the callback, so a click counted in the MouseUp
            // pass already shows in the Repaint pass of the same frame.
            if (clicks > 0) gui::label({0, 0, 100, 20}, "clicked");
        });
        World::get().runFrame();
        clickAt(c.point);
        EXPECT_EQ(clicks, c.clicks);
        if (c.clicks > 0) {
            EXPECT_EQ(clickedIn, GuiEvent::MouseUp);
        }
        // The recorded repaint of the click's frame already shows its effect.
        ASSERT_EQ(drawn().size(), c.clicks > 0 ? 2u : 1u);
        EXPECT_EQ(drawn()[0].kind, "button");
        // No click is queued for this frame. A button that still reported the old one would raise
        // the count again.
        World::get().runFrame();
        EXPECT_EQ(clicks, c.clicks) << "a click is delivered once";
    }
}

TEST_F(GuiTest, OverlappingButtonsGiveTheClickToTheFirstDrawn) {
    int first = 0, second = 0;
    // The rectangles overlap from 50 to 100 on both axes. The point (75, 75) lies in both, and the
    // button called first takes the click, so the second must not see it. The point (125, 125)
    // lies only in the second.
    drawer([&] {
        if (gui::button({0, 0, 100, 100}, "first")) ++first;
        if (gui::button({50, 50, 100, 100}, "second")) ++second;
    });
    World::get().runFrame();
    clickAt({75, 75});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    clickAt({125, 125});
    EXPECT_EQ(second, 1);
}

TEST_F(GuiTest, AClickAtTheRecordedScreenCentreHitsButtonsUnderAnyMatrix) {
    struct Case {
        const char* what;
        std::function<void()> turn;
        Vec2 centre;
    };
    // The button's own centre is (150, 125). Moving adds (400, 300) and gives (550, 425). For the
    // quarter turn, the centre lies (-450, -475) from the pivot; with y pointing down, a clockwise
    // turn maps (x, y) to (-y, x), so the offset becomes (475, -450) and the centre (1075, 150).
    const std::vector<Case> cases = {
        {"identity", [] {}, {150, 125}},
        {"moved", [] { gui::setMatrix(translation({400, 300, 0})); }, {550, 425}},
        {"turned a quarter about a far pivot", [] { gui::rotateAroundPivot(90, {600, 600}); }, {1075, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World::get().reset();
        int clicks = 0;
        drawer([&] {
            c.turn();
            if (gui::button({100, 100, 100, 50}, "Go")) ++clicks;
        });
        World::get().runFrame();
        ASSERT_EQ(drawn().size(), 1u);
        expectRect(drawn()[0].rect, {100, 100, 100, 50});  // before the matrix
        // Applies the matrix recorded with the call to the middle of its rectangle. The result is
        // a screen point, which is what clickAt takes.
        const Vec2 centre = GuiRecord::screenCentre(drawn()[0]);
        expectPoint(centre, c.centre);
        // In the moved and turned cases this point lies outside the button's plain rectangle, so
        // the click only counts if the hit test takes the matrix into account.
        clickAt(centre);
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(GuiTest, RotateAroundPivotTurnsClockwiseOnScreenAndBack) {
    drawer([] {
        gui::rotateAroundPivot(90, {100, 100});
        gui::label({105, 95, 10, 10}, "right of the pivot");  // centre (110, 100)
        gui::label({95, 95, 10, 10}, "on the pivot");
        // The turn is added to the current matrix and cancels the first one. If it replaced the
        // matrix instead, the last label's centre would land at (100, 90), not back at (110, 100).
        gui::rotateAroundPivot(-90, {100, 100});
        gui::label({105, 95, 10, 10}, "turned back");
    });
    World::get().runFrame();
    ASSERT_EQ(drawn().size(), 3u);
    // The centre starts 10 to the right of the pivot and ends 10 below it, which is clockwise
    // because y grows downwards.
    expectPoint(GuiRecord::screenCentre(drawn()[0]), {100, 110});
    expectPoint(GuiRecord::screenCentre(drawn()[1]), {100, 100});
    expectPoint(GuiRecord::screenCentre(drawn()[2]), {110, 100});
}

// ---------------------------------------------------------------- windows

TEST_F(GuiTest, WindowContentIsRecordedRelativeToTheWindow) {
    int clicks = 0, overflowClicks = 0;
    Rect placed;
    drawer([&] {
        // The content callback draws in coordinates that start at the window's top-left corner,
        // and it receives the id given to the window.
        placed = gui::window(3, {50, 60, 200, 100}, [&](int id) {
            EXPECT_EQ(id, 3);
            gui::label({10, 20, 50, 20}, "60 FPS");
            if (gui::button({100, 50, 80, 30}, "Close")) ++clicks;
            if (gui::button({150, 80, 100, 40}, "Overflow")) ++overflowClicks;  // sticks out of the window
        }, "Stats");
        gui::label({10, 20, 50, 20}, "after the window");
    });
    World::get().runFrame();
    // The order is the window itself, its label, Close, Overflow and then the label after it. The
    // indexes below depend on this order.
    ASSERT_EQ(drawn().size(), 5u);
    EXPECT_EQ(drawn()[0].kind, "window");
    EXPECT_EQ(drawn()[0].text, "Stats");
    expectRect(drawn()[0].rect, {50, 60, 200, 100});
    // The window's own rectangle is in screen coordinates, so its offset is zero. Only the calls
    // made inside its content carry (50, 60).
    expectPoint(drawn()[0].windowOffset, {0, 0});
    expectRect(drawn()[1].rect, {10, 20, 50, 20});
    expectPoint(drawn()[1].windowOffset, {50, 60});
    // The label's middle is (35, 30) inside the window; adding the offset (50, 60) gives (85, 90).
    expectPoint(GuiRecord::screenCentre(drawn()[1]), {85, 90});
    // The offset ends with the window, so a label drawn afterwards is placed on the screen again.
    expectPoint(drawn()[4].windowOffset, {0, 0});
    expectRect(placed, {50, 60, 200, 100});

    clickAt(GuiRecord::screenCentre(drawn()[2]));
    EXPECT_EQ(clicks, 1);
    // Inside the window this is (90, 5), which misses Close. Read without the offset, (140, 65)
    // would fall within Close's 100 to 180 by 50 to 80.
    clickAt({140, 65});  // where the button would be outside the window
    EXPECT_EQ(clicks, 1);
    // Inside the window this is (210, 90): within Overflow, which spans 150 to 250, but past the
    // window's width of 200. The window clips clicks as well.
    clickAt({260, 150});  // on the part of a button outside its window
    EXPECT_EQ(overflowClicks, 0);
    // Inside the window this is (160, 90), which lies in both the window and the button, so the
    // click counts.
    clickAt({210, 150});
    EXPECT_EQ(overflowClicks, 1);
}

TEST_F(GuiTest, DraggingAWindowMovesItWhileTheMouseIsHeld) {
    Rect where{50, 60, 200, 100};
    // The returned rectangle goes back in on the next call. The caller keeps the window's
    // position, so dropping the result would undo the drag.
    drawer([&] { where = gui::window(0, where, [](int) { gui::dragWindow(); }, ""); });
    struct Step {
        bool held;
        Vec2 mouse;
        Rect expected;
    };
    // The press at (60, 70) grabs the window 10 right of and 10 below its corner, and that
    // distance is kept. A pointer at (90, 110) therefore puts the corner at (80, 100), and one at
    // (100, 100) puts it at (90, 90).
    const std::vector<Step> steps = {
        {false, {60, 70}, {50, 60, 200, 100}},
        {true, {60, 70}, {50, 60, 200, 100}},    // pressed inside: the drag starts
        {true, {90, 110}, {80, 100, 200, 100}},  // follows the pointer
        {true, {100, 100}, {90, 90, 200, 100}},
        {false, {400, 400}, {90, 90, 200, 100}},  // released: stays
        {true, {10, 10}, {90, 90, 200, 100}},     // a press outside the window drags nothing
        {true, {20, 20}, {90, 90, 200, 100}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // A new input frame is built for each step, so a step that does not insert button 0 has it
        // released.
        InputFrame f;
        if (steps[i].held) f.mouse.insert(0);
        f.mousePosition = steps[i].mouse;
        input->set(f);
        World::get().runFrame();
        expectRect(where, steps[i].expected);
        ASSERT_EQ(drawn().size(), 1u);
        // The recorded window has moved in the same frame as the pointer, not one frame later.
        expectRect(drawn()[0].rect, steps[i].expected);
    }
}

// ---------------------------------------------------------------- skins

class GuiSkinTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        previousAssets = assetsFolder();
        // The hash of the test's name gives the tests of this fixture different folders, so they
        // do not write over each other's skin files.
        folder = std::filesystem::temp_directory_path() /
                 ("thicket-skins-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  std::to_string(std::hash<std::string>()(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        std::filesystem::create_directories(folder / "skins");
        setAssetsFolder(folder.string());
    }
    void TearDown() override {
        // The old assets folder is put back before the temporary one is deleted, so the setting
        // never names a folder that is gone.
        setAssetsFolder(previousAssets);
        std::filesystem::remove_all(folder);
        GuiTest::TearDown();
    }
    void writeSkin(const std::string& name, const std::string& text) {
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before a load follows. Writing a name again replaces the earlier file.
        std::ofstream(folder / "skins" / name) << text;
    }
    // On failure the result is null and error holds the reason. The result is a plain Asset, so
    // tests that look inside cast it to GuiSkin.
    static std::shared_ptr<const Asset> load(const std::string& path, std::string& error) {
        AssetRequest request;
        request.kind = GuiSkin::kKind;
        request.path = path;
        return loadAsset(request, error);
    }
    std::string previousAssets;
    std::filesystem::path folder;
};

TEST_F(GuiSkinTest, TheBuiltInSkinDrawsUntilOneIsSet) {
    const GuiSkin* seen = nullptr;
    const GuiSkin* afterReset = nullptr;
    GuiSkin mine;
    drawer([&] {
        seen = gui::skin();
        gui::setSkin(&mine);
        // Setting null means going back to the built-in skin, so skin() returns that one and not
        // null.
        gui::setSkin(nullptr);
        afterReset = gui::skin();
    });
    World::get().runFrame();
    EXPECT_EQ(seen, &GuiSkin::builtIn());
    EXPECT_EQ(afterReset, &GuiSkin::builtIn());
    // The lookup by name returns the address of the skin's own member, not of a copy. An unknown
    // name gives null, so callers have to check.
    EXPECT_EQ(GuiSkin::builtIn().style("button"), &GuiSkin::builtIn().button);
    EXPECT_EQ(GuiSkin::builtIn().style("nothing"), nullptr);
}

TEST_F(GuiSkinTest, AnInlineSkinIsTheBuiltInOneWithOneCustomStyle) {
    AssetRequest request;
    request.kind = GuiSkin::kKind;
    // The request has no path, only a name, so no file is read and the skin takes its name from
    // here.
    request.inlineName = "HudSkin";
    std::string error;
    auto skin = std::dynamic_pointer_cast<const GuiSkin>(loadAsset(request, error));
    ASSERT_TRUE(skin) << error;
    EXPECT_EQ(skin->name, "HudSkin");
    ASSERT_EQ(skin->customStyles.size(), 1u);
    EXPECT_EQ(skin->style(skin->customStyles[0].name), &skin->customStyles[0]);
    EXPECT_EQ(skin->label.name, "label");
    EXPECT_EQ(skin->button.alignment, TextAlignment::middleCenter);

    GuiStyle tweaked = skin->label;  // game code copies a style to change it
    tweaked.fontSize = 64;
    // Changing the copy must leave the skin alone, since the skin is shared and other users would
    // see the change.
    EXPECT_EQ(skin->label.fontSize, 0);
}

TEST_F(GuiSkinTest, ASkinFileSetsTheStylesItNames) {
    writeSkin("hud.json", R"({
        "label": {"fontSize": 24, "textColor": [1, 0, 0], "alignment": "middleCenter"},
        "customStyles": [{"name": "ammo", "fontSize": 30, "fontStyle": 1, "alignment": 8,
                          "background": {"texture": "panel", "size": [64, 32]}}]
    })");
    std::string error;
    auto skin = std::dynamic_pointer_cast<const GuiSkin>(load("skins/hud.json", error));
    ASSERT_TRUE(skin) << error;
    // The JSON holds no name; it comes from the file name without its extension.
    EXPECT_EQ(skin->name, "hud");
    EXPECT_EQ(skin->label.fontSize, 24);
    // The file gives three components, and the missing alpha becomes 1.
    EXPECT_EQ(skin->label.textColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(skin->label.alignment, TextAlignment::middleCenter);
    EXPECT_EQ(skin->box.name, "box") << "styles not named keep the built-in ones";
    ASSERT_NE(skin->style("ammo"), nullptr);
    EXPECT_EQ(skin->style("ammo")->fontStyle, 1);
    // An alignment may be written as a member name, as for the label, or as a number, as here,
    // where 8 means lowerRight.
    EXPECT_EQ(skin->style("ammo")->alignment, TextAlignment::lowerRight);
    ASSERT_TRUE(skin->style("ammo")->background);
    // The test writes no file for the panel texture, so the width can only come from the size in
    // the JSON.
    EXPECT_EQ(skin->style("ammo")->background->width, 64);
}

TEST_F(GuiSkinTest, ABrokenSkinFileNamesTheFileThePlaceAndTheFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    // An error names the file, then the place, then the fault. The place is a path into the JSON
    // with indexes from zero, so /box/textColor/1 is the second component, the 2 that exceeds 1.
    // Text that does not parse has no such path and gets line and column from one: 3:17 is the
    // closing brace where a value should stand.
    const std::vector<Case> cases = {
        {R"({"label": {"fontSize": 2.5}})", "skins/bad.json: /label/fontSize: expected a whole number"},
        {R"({"labels": {}})", "skins/bad.json: /labels: unknown key \"labels\""},
        {R"({"customStyles": [{}, {"alignment": "middle"}]})", "skins/bad.json: /customStyles/1/alignment: expected an alignment"},
        {R"({"box": {"textColor": [1, 2, 0]}})", "skins/bad.json: /box/textColor/1: expected a colour component 0 to 1"},
        {R"({"button": {"font": "fonts/a.ttf"}})", "skins/bad.json: /button/font: expected a font reference"},
        {R"({"button": {"background": {"asset": "missing.png"}}})", "skins/bad.json: /button/background: not a PNG file"},
        {"{\n  \"label\": {\n    \"fontSize\": }\n}", "skins/bad.json: 3:17: not valid JSON"},
        {R"([1, 2])", "skins/bad.json: /: expected a skin object"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        writeSkin("bad.json", cases[i].text);
        setAssetsFolder(folder.string());  // forget what the last case loaded
        std::string error;
        EXPECT_FALSE(load("skins/bad.json", error));
        EXPECT_NE(error.find(cases[i].error), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(load("skins/none.json", error));
    EXPECT_NE(error.find("skins/none.json: no such skin file"), std::string::npos) << error;
}

// ---------------------------------------------------------------- widgets

TEST_F(GuiTest, SliderClampsWritesAndRaisesItsEventOnlyOnChange) {
    Slider* slider = World::get().createObject("SliderSfx")->add<Slider>();
    slider->minValue = 0.0f;
    slider->maxValue = 1.0f;
    // Collects the values passed to the listener, so the test can check how often the event came
    // as well as what it carried.
    std::vector<float> events;
    slider->onValueChanged([&](float v) { events.push_back(v); });
    struct Write {
        float value, stored;
        bool raises;
    };
    // The comparison is made after clamping: 2 is stored as 1 and raises the event, while the 5
    // that follows is also clamped to 1, changes nothing and stays silent. The event carries the
    // clamped value.
    const std::vector<Write> writes = {
        {0.5f, 0.5f, true}, {0.5f, 0.5f, false}, {2.0f, 1.0f, true},  {5.0f, 1.0f, false},
        {-1.0f, 0.0f, true}, {0.0f, 0.0f, false}, {0.25f, 0.25f, true},
    };
    std::vector<float> expectedEvents;
    for (const Write& w : writes) {
        SCOPED_TRACE("write " + std::to_string(w.value));
        slider->setValue(w.value);
        if (w.raises) expectedEvents.push_back(w.stored);
        EXPECT_FLOAT_EQ(slider->value(), w.stored);
        // Comparing the whole history after each write catches an extra event as well as a missing
        // one.
        EXPECT_EQ(events, expectedEvents);
    }

    // A write by field name, as a scene step makes it, goes through the same setter.
    std::string error;
    // The value goes from 0.25 to 3, is clamped to 1 and so raises one more event.
    ASSERT_TRUE(slider->classInfo().field("value")->set(slider, Value(3.0f), error)) << error;
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(events.back(), 1.0f);
    EXPECT_EQ(events.size(), expectedEvents.size() + 1);
}

TEST_F(GuiTest, SliderLimitsSetAtLoadApplyWhateverTheOrder) {
    SceneObject* holder = World::get().createObject("Holder");
    holder->setActive(false);  // not created yet, as while a scene loads
    Slider* slider = holder->add<Slider>();
    const ClassInfo& info = slider->classInfo();
    std::string error;
    // The value arrives before the limit that allows it. Clamping at once to the default maximum
    // of 1 would lose the 5 for good, so the clamp has to wait until the object becomes active.
    ASSERT_TRUE(info.field("value")->set(slider, Value(5.0f), error));
    ASSERT_TRUE(info.field("maxValue")->set(slider, Value(10.0f), error));
    holder->setActive(true);
    EXPECT_FLOAT_EQ(slider->value(), 5.0f);

    SceneObject* other = World::get().createObject("Other");
    other->setActive(false);
    Slider* tooHigh = other->add<Slider>();
    // The same without a larger maxValue: the default limit of 1 then applies on activation.
    tooHigh->setValue(5.0f);
    other->setActive(true);
    EXPECT_FLOAT_EQ(tooHigh->value(), 1.0f) << "clamped at creation";
}

TEST_F(GuiTest, SliderDropsListenersWhoseOwnerIsGone) {
    Slider* slider = World::get().createObject("Slider")->add<Slider>();
    SceneObject* listener = World::get().createObject("Listener");
    int calls = 0;
    // The second argument ties the listener to an object, and the slider stops calling it once
    // that object is destroyed.
    slider->onValueChanged([&](float) { ++calls; }, *listener);
    slider->setValue(0.5f);
    World::get().destroy(listener);
    World::get().runFrame();
    // The value differs from 0.5, so the event would be raised; the count staying at 1 shows that
    // the listener is gone.
    slider->setValue(0.75f);
    EXPECT_EQ(calls, 1);
}

TEST_F(GuiTest, UIButtonCallsItsOperationWhenClicked) {
    SceneObject* menu = World::get().createObject("Menu");
    auto* probe = menu->add<MessageProbe>();
    auto* button = World::get().createObject("PlayButton")->add<UIButton>();
    button->text = "Play";
    button->rect = {100, 100, 200, 50};
    const FieldInfo* onClick = button->classInfo().field("onClick");
    std::string error;
    // The operation is JSON text: "to" gives the object path and class, "op" the operation, and
    // "args" its arguments.
    ASSERT_TRUE(onClick->set(button, Value(R"({"to": "Menu:MessageProbe", "op": "Ping", "args": []})"), error)) << error;
    World::get().runFrame();
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].kind, "button");
    EXPECT_EQ(drawn()[0].text, "Play");

    clickAt(button->rect.center());
    EXPECT_EQ(probe->pings, 1);

    // Setting the field again replaces the operation, and the next click already uses the new one
    // with its argument.
    ASSERT_TRUE(onClick->set(button, Value(R"({"to": "Menu:MessageProbe", "op": "Hit", "args": [2.5]})"), error)) << error;
    clickAt(button->rect.center());
    EXPECT_EQ(probe->hits, 1);
    EXPECT_FLOAT_EQ(probe->lastAmount, 2.5f);

    // The target is looked up when the click comes, so a missing object leads to a logged error.
    // The probe pointer is dead from here on and must not be read.
    World::get().destroy(menu);
    World::get().runFrame();
    clickAt(button->rect.center());
    EXPECT_TRUE(logged("error: button \"Play\" on \"PlayButton\": no object \"Menu\""));
}

TEST_F(GuiTest, UIButtonWithoutTheComponentLogsAnError) {
    World::get().createObject("Menu");
    auto* button = World::get().createObject("Quit")->add<UIButton>();
    button->rect = {0, 0, 50, 50};
    std::string error;
    // This is accepted although Menu has no MessageProbe, because the class and the operation
    // exist; the missing component only shows on the click. Leaving out "args" is allowed for an
    // operation that takes none.
    ASSERT_TRUE(button->setOnClick(R"({"to": "Menu:MessageProbe", "op": "Ping"})", error)) << error;
    World::get().runFrame();
    clickAt({25, 25});
    EXPECT_TRUE(logged("error: button \"\" on \"Quit\": no MessageProbe on \"Menu\""));
}

TEST_F(GuiTest, UIButtonRefusesAnOnClickItCouldNeverRun) {
    struct Case {
        const char* json;
        const char* error;
    };
    const std::vector<Case> cases = {
        {R"({"op": "Ping"})", "expected {\"to\": \"PATH:Class\""},
        {R"({"to": "Menu", "op": "Ping"})", "/to: expected \"PATH:Class\", got \"Menu\""},
        {R"({"to": "Menu:NoSuchClass", "op": "Ping"})", "/to: unknown class NoSuchClass"},
        {R"({"to": "Menu:MessageProbe", "op": "Pong"})", "/op: MessageProbe has no operation Pong"},
        {R"({"to": "Menu:MessageProbe", "op": "Ping", "args": [1]})", "/args: MessageProbe.Ping takes 0 arguments, got 1"},
        {R"({"to": "Menu:MessageProbe", "op": "Ping", "when": 1})", "/when: unknown key"},
        {R"({"to": "Menu:MessageProbe", "op": "Hit", "args": [{"object": "Menu"}]})", "/args/0: expected a number"},
    };
    // The world holds no Menu here. The refusals come from the JSON and the class descriptions
    // alone, before any object is looked up.
    auto* button = World::get().createObject("Button")->add<UIButton>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(button->setOnClick(c.json, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // None of the refused texts left anything behind; the button still has no operation.
    EXPECT_EQ(button->onClickText(), "null");
}

TEST_F(GuiTest, FirstSelectableIsTheFirstEnabledOneInActiveDescendants) {
    World& world = World::get();
    SceneObject* panel = world.createObject("Panel");
    SceneObject* hidden = world.createObject("Hidden", panel);
    hidden->add<Selectable>();
    hidden->setActive(false);
    SceneObject* off = world.createObject("Off", panel);
    off->add<Selectable>()->setEnabled(false);
    SceneObject* row = world.createObject("Row", panel);
    // Back sits one level deeper than Next but comes earlier when each branch is followed to its
    // end. A search level by level would find Next first, so this fixes the order as depth first.
    SceneObject* back = world.createObject("Back", row);
    Selectable* wanted = back->add<Selectable>();
    world.createObject("Next", panel)->add<Selectable>();

    EXPECT_EQ(Selectable::firstUnder(*panel), wanted);
    // The object's own Selectable is disabled and it has no children, so nothing is found.
    EXPECT_EQ(Selectable::firstUnder(*off), nullptr);

    UISelection::select(back);
    EXPECT_EQ(UISelection::current(), back);
    world.destroy(back);
    world.runFrame();
    EXPECT_EQ(UISelection::current(), nullptr) << "a destroyed selection reads empty";
}

}  // namespace
