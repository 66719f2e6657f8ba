// The real game in a real window, worked as a person would: xdotool sends X
// input events to the `thicket` window under Xvfb, and F12 shots (--shots)
// show after each step what the window showed, what the GUI drew where, and
// whether the pointer was free.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "ScreenCheck.h"

using namespace screencheck;
using json = nlohmann::json;

namespace {

// Plays the game from outside: a Person starts it through a shell in the background, finds its
// window and sends it keys and mouse events with xdotool. After an action, shot() presses F12 and
// waits for the JSON and the image that the game writes; the tests look up labels and buttons in
// the JSON, click at the rectangles found there and check the image for drawn glyphs. Because the
// game runs at its own pace, shotUntil() repeats this until a wanted state appears. The fixture's
// temporary folder holds shots, logs, exit code and preferences, and sharing the preferences lets
// a second start see the first one's settings.
constexpr auto kPoll = std::chrono::milliseconds(100);
constexpr int kShotWaitPolls = 300;   // thirty seconds for a shot to be written (a sanitizer build is slow)
constexpr int kExitWaitPolls = 150;   // fifteen for the game to end
constexpr int kSettleMs = 700;        // the first frames after the window shows

// Returns what a shell command printed, without trailing newlines and spaces, so that a window or
// process id can be pasted straight into the next command. If the pipe cannot be opened the result
// is empty, which started() reports as no window.
std::string capture(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    float cx() const { return x + w / 2; }
    float cy() const { return y + h / 2; }
};

// The rect is stored as x, y, width, height, the same order as the fields of Box.
Box boxOf(const json& call) { return {call["rect"][0], call["rect"][1], call["rect"][2], call["rect"][3]}; }

// Finds the first call whose kind and text both match exactly, or gives nullptr. The pointer leads
// into the shot passed in, so that shot must be kept in a variable and not be reassigned while the
// pointer is in use.
const json* findCall(const json& shot, const std::string& kind, const std::string& text) {
    for (const json& c : shot["calls"])
        if (c["kind"] == kind && c["text"] == text) return &c;
    return nullptr;
}

// The game running in the background, and the person at its window.
class Person {
public:
    Person(const fs::path& folder, const std::string& arguments) : folder_(folder) {
        fs::create_directories(folder / "shots");
        std::ostringstream command;  // (a chain of string additions trips a false -Wrestrict of g++ 12)
        // The subshell writes the game's exit code to exit.txt once the game ends, and the closing
        // & lets system() return at once. That file is the only sign of the end that exitCode()
        // looks at.
        command << "(" << quoted(kThicket) << " " << arguments << " --shots " << quoted((folder / "shots").string()) << " >"
                << quoted((folder / "out.txt").string()) << " 2>" << quoted((folder / "err.txt").string()) << "; echo $? >"
                << quoted((folder / "exit.txt").string()) << ") &";
        std::system(command.str().c_str());
        // With --sync the search waits for the window to appear, and timeout limits the wait to
        // thirty seconds. The anchored name and head -1 leave one window id, or nothing if the
        // game never showed a window.
        window_ = capture("timeout 30 xdotool search --sync --onlyvisible --name '^Thicket$' 2>/dev/null | head -1");
        if (!window_.empty()) pid_ = capture("xdotool getwindowpid " + window_);
        pause(kSettleMs);
    }
    ~Person() {
        // A test that stops early leaves the game running, so it is ended here. The wait that
        // follows lets it finish before the next Person starts or TearDown removes the folder it
        // writes to.
        if (exitCode() < 0 && !pid_.empty()) std::system(("kill " + pid_ + " 2>/dev/null").c_str());
        for (int i = 0; i < kExitWaitPolls && exitCode() < 0; ++i) std::this_thread::sleep_for(kPoll);
    }
    bool started() const { return !window_.empty(); }
    std::string errors() const { return read(folder_ / "err.txt"); }

    void key(const std::string& name) { xdo("key --window " + window_ + " " + name); }
    void keyDown(const std::string& name) { xdo("keydown --window " + window_ + " " + name); }
    void keyUp(const std::string& name) { xdo("keyup --window " + window_ + " " + name); }
    // Positions are relative to the game's window and are cut to whole pixels.
    void moveTo(float x, float y) { xdo("mousemove --window " + window_ + " " + std::to_string(int(x)) + " " + std::to_string(int(y))); }
    void click(float x, float y) {
        moveTo(x, y);
        pause(100);
        // The button commands name no window and act wherever the pointer is, so the move must
        // come first; the pause gives the game time to notice the new position.
        xdo("click 1");
    }
    void press() { xdo("mousedown 1"); }
    void release() { xdo("mouseup 1"); }
    // A drag in small steps, as a finger or a hand moves.
    void drag(float x0, float y0, float x1, float y1, int holdMs) {
        moveTo(x0, y0);
        press();
        pause(100);
        constexpr int kSteps = 8;
        // Eight steps of 30 ms make about a quarter of a second of movement, and the last one, 8 /
        // 8, lands exactly on the end point.
        for (int i = 1; i <= kSteps; ++i) {
            moveTo(x0 + (x1 - x0) * float(i) / kSteps, y0 + (y1 - y0) * float(i) / kSteps);
            pause(30);
        }
        // The button stays down at the end point for holdMs, which is what keeps a touch stick
        // pushed over while the player walks.
        pause(holdMs);
        release();
    }

    // F12, then what the shot recorded (and its image in `image`).
    json shot() {
        key("F12");
        // The number is counted here, one for each F12, and has to stay in step with the game's
        // own numbering; a new Person starts again at 1.
        const fs::path file = folder_ / "shots" / ("shot-" + std::to_string(++shots_) + ".json");
        for (int i = 0; i < kShotWaitPolls; ++i) {
            std::this_thread::sleep_for(kPoll);
            // Parsing without exceptions turns a missing or half-written file into a discarded
            // value, so the loop simply tries again.
            const json j = json::parse(read(file), nullptr, false);
            if (!j.is_discarded() && j.is_object()) {
                // The image is loaded as soon as the JSON can be parsed, so the game must have
                // finished the PNG by then.
                image = load(folder_ / "shots" / ("shot-" + std::to_string(shots_) + ".png"));
                return j;
            }
        }
        // No shot: an empty one of the same shape, so that the checks fail rather than abort.
        return json{{"scene", ""}, {"calls", json::array()}, {"window", {0, 0}}, {"pointerFree", false}, {"focused", ""}};
    }
    // Shots until one shows what is wanted (the game moves on in its own time).
    json shotUntil(const std::function<bool(const json&)>& wanted, int tries = 20) {
        // Gives back the last shot even when none was as wanted, so callers must still check it.
        // Twenty tries with 200 ms between them wait four seconds or more, and image belongs to
        // the last shot that was written.
        json last;
        for (int i = 0; i < tries; ++i) {
            last = shot();
            if (wanted(last)) return last;
            pause(200);
        }
        return last;
    }
    int waitForExit() {
        // Returns the game's exit code, or -1 if it is still running after the last poll, so
        // comparing with 0 catches a hang as well as a failure.
        for (int i = 0; i < kExitWaitPolls; ++i) {
            if (exitCode() >= 0) return exitCode();
            std::this_thread::sleep_for(kPoll);
        }
        return -1;
    }

    Image image;

private:
    void xdo(const std::string& args) { std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()); }
    int exitCode() const {
        // The shell creates exit.txt before echo fills it, so an empty text counts as still
        // running and not as exit code 0.
        const std::string text = read(folder_ / "exit.txt");
        return text.empty() ? -1 : std::atoi(text.c_str());
    }
    fs::path folder_;
    std::string window_, pid_;
    int shots_ = 0;
};

class PersonAtTheWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "thicket-person-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder);
        else std::cout << "kept for a look: " << folder << "\n";
    }
    std::string game(const fs::path& assets, const std::string& more) const {
        // The prefs folder belongs to the test and not to the Person, so each game started in one
        // test reads what an earlier one saved.
        return "--assets " + quoted(assets.string()) + " --prefs " + quoted((folder / "prefs").string()) + " " + more;
    }
    // Every button lies inside the window and, from the `first` on (those not
    // dimmed under a dialog), shows its label's glyphs.
    static void expectButtonsReadable(const json& shot, const Image& image, std::size_t least, std::size_t first = 0) {
        std::size_t buttons = 0;
        for (const json& c : shot["calls"]) {
            if (c["kind"] != "button") continue;
            // The count goes up for every button, but the glyph check begins at index first: with
            // 9, the buttons 0 to 8 are checked for position only.
            const bool readable = buttons++ >= first;
            const Box b = boxOf(c);
            const std::string text = c["text"];
            EXPECT_GE(b.x, 0.0f) << text;
            EXPECT_GE(b.y, 0.0f) << text;
            EXPECT_LE(b.x + b.w, float(image.width)) << text;
            EXPECT_LE(b.y + b.h, float(image.height)) << text;
            if (readable && !text.empty()) {
                EXPECT_GE(inkIn(image, b.x, b.y, b.w, b.h), kLeastInk) << "no glyphs in \"" << text << "\"";
            }
        }
        EXPECT_GE(buttons, least);
    }
    fs::path folder;
};

TEST_F(PersonAtTheWindow, ClicksThroughEntryAndMenuAndQuitsWithEscapeThenEnter) {
    Person p(folder, game(kGameAssets, "--size 1280x720"));
    ASSERT_TRUE(p.started()) << p.errors();

    json entry = p.shot();
    ASSERT_EQ(entry["scene"], "Entry");
    EXPECT_TRUE(entry["pointerFree"]);
    for (const char* text : {"THICKET", "Click anywhere to continue"}) {
        const json* label = findCall(entry, "label", text);
        ASSERT_NE(label, nullptr) << text;
        const Box b = boxOf(*label);
        // 720 is the height of the window asked for with --size above.
        EXPECT_TRUE(b.y >= 0 && b.y + b.h <= 720) << text << " is inside the window";
        EXPECT_GE(inkIn(p.image, b.x, b.y, b.w, b.h), kLeastInk) << text;
    }

    p.click(640, 360);
    // The menu's first frame comes before its buttons' first tick, and the
    // finished loading screen covers it a moment longer: wait for both.
    const json menu = p.shotUntil([](const json& s) {
        return s["scene"] == "Main Menu" && findCall(s, "button", "Quit") != nullptr &&
               findCall(s, "label", "Loading Now...") == nullptr;
    });
    ASSERT_EQ(menu["scene"], "Main Menu") << p.errors();
    EXPECT_TRUE(menu["pointerFree"]) << "the cursor is free on a screen with buttons";
    expectButtonsReadable(menu, p.image, 9);

    // The keyboard reaches the buttons in order; Enter presses the one reached.
    p.key("Down");
    const json reached = p.shot();
    EXPECT_EQ(reached["focused"], "Play");
    p.key("Right");
    EXPECT_EQ(p.shot()["focused"], "Level 1");
    p.key("Left");
    EXPECT_EQ(p.shot()["focused"], "Play");
    p.key("Return");
    const json loading = p.shotUntil([](const json& s) { return findCall(s, "label", "Loading Now...") != nullptr; });
    const json* caption = findCall(loading, "label", "Loading Now...");
    ASSERT_NE(caption, nullptr) << "Play reaches the first level's loading screen";
    const Box c = boxOf(*caption);
    // The searched area reaches 150 pixels beyond the rectangle on both sides but keeps its
    // height, so glyphs count even where the caption is wider than its rectangle.
    EXPECT_GE(inkIn(p.image, c.x - 150, c.y, c.w + 300, c.h), kLeastInk) << "the caption on one line beside its place";

    p.key("Escape");
    const json asking = p.shotUntil([](const json& s) { return findCall(s, "label", "Quit Thicket?") != nullptr; });
    ASSERT_NE(findCall(asking, "label", "Quit Thicket?"), nullptr) << "Escape in the menu asks first";
    // The menu's nine buttons are drawn first and lie dimmed under the dialog, so only the
    // dialog's own, from index 9 on, must show glyphs; eleven is nine plus at least two.
    expectButtonsReadable(asking, p.image, 11, 9);
    p.key("Return");
    EXPECT_EQ(p.waitForExit(), 0) << p.errors();
}

TEST_F(PersonAtTheWindow, TheMenuFitsEveryWindowAndPlayAnswersAtItsScaledCentre) {
    for (const char* size : {"800x600", "1280x720", "1920x1080", "2560x1440"}) {
        SCOPED_TRACE(size);
        // Each size has its own folder for shots and exit code, since the numbering starts at 1
        // again and an old exit.txt would read as a game that has ended.
        Person p(folder / size, game(kGameAssets, std::string("--scene 'Main Menu' --size ") + size));
        ASSERT_TRUE(p.started()) << p.errors();
        const json menu = p.shotUntil([](const json& s) { return findCall(s, "button", "Quit") != nullptr; });
        // atoi stops at the x, so "1280x720" gives the width 1280.
        ASSERT_EQ(menu["window"][0], std::atoi(size));
        expectButtonsReadable(menu, p.image, 9);
        const json* play = findCall(menu, "button", "Play");
        ASSERT_NE(play, nullptr);
        // Play is at (760, 240, 400, 80) on the 1920 x 1080 canvas, fitted and centred in the window.
        const float w = menu["window"][0], h = menu["window"][1];
        // The smaller ratio makes the whole canvas fit. For 800x600 it is min(0.417, 0.556) =
        // 0.417, so the centre of Play lies at x = 400 and y = 300 - 260 × 0.417, about 191.7.
        const float scale = std::min(w / 1920.0f, h / 1080.0f);
        const float cx = w / 2 + (960.0f - 960.0f) * scale, cy = h / 2 + (280.0f - 540.0f) * scale;
        EXPECT_NEAR(boxOf(*play).cx(), cx, 2.0f);
        EXPECT_NEAR(boxOf(*play).cy(), cy, 2.0f);
        p.click(cx, cy);
        const json loading = p.shotUntil([](const json& s) { return findCall(s, "label", "Loading Now...") != nullptr; });
        EXPECT_NE(findCall(loading, "label", "Loading Now..."), nullptr);
        if (std::string(size) == "1280x720") fs::copy_file(folder / size / "shots" / "shot-1.png", folder / "menu.png");
    }
}

TEST_F(PersonAtTheWindow, TheSettingsScreenChangesABindingInvertYAndQualityForTheNextStart) {
    const std::string level = game(kTestAssets, "--scene 'Walk Test' --size 1280x720");
    {
        // The inner block ends this game before settings.json is read and before the second game
        // starts with the same preferences.
        Person p(folder / "first", level);
        ASSERT_TRUE(p.started()) << p.errors();
        const json playing = p.shot();
        EXPECT_FALSE(playing["pointerFree"]) << "the pointer is locked while playing";
        p.key("Escape");
        const json paused = p.shotUntil([](const json& s) { return findCall(s, "button", "Settings") != nullptr; });
        EXPECT_TRUE(paused["pointerFree"]);
        const json* settings = findCall(paused, "button", "Settings");
        ASSERT_NE(settings, nullptr) << "the pause menu offers the settings";
        expectButtonsReadable(paused, p.image, 4);
        p.click(boxOf(*settings).cx(), boxOf(*settings).cy());
        json screen = p.shotUntil([](const json& s) { return findCall(s, "button", "medium") != nullptr; });
        ASSERT_NE(findCall(screen, "button", "medium"), nullptr);
        for (const char* label : {"Music volume", "Effects volume", "Look sensitivity", "Invert Y", "Graphics quality"})
            EXPECT_NE(findCall(screen, "label", label), nullptr) << label;
        const json* invert = findCall(screen, "button", "Off");
        ASSERT_NE(invert, nullptr);
        // The next two buttons are looked up in the shot taken before this click, which works
        // because their places stay the same.
        p.click(boxOf(*invert).cx(), boxOf(*invert).cy());
        const json* quality = findCall(screen, "button", "medium");
        // A click moves the quality on from medium, and the saved file below must say high.
        p.click(boxOf(*quality).cx(), boxOf(*quality).cy());
        const json* controls = findCall(screen, "button", "Keys, gamepad and touch");
        p.click(boxOf(*controls).cx(), boxOf(*controls).cy());
        screen = p.shotUntil([](const json& s) { return findCall(s, "label", "Forward") != nullptr; });
        // The forward key is the first key button; the jump key is the fifth row's.
        std::vector<Box> keys;
        for (const json& c : screen["calls"])
            if (c["kind"] == "button" && boxOf(c).x < 0.55f * 1280) keys.push_back(boxOf(c));
        // The column of key buttons is told apart by its left edge, below 0.55 × 1280 = 704
        // pixels. Index 4 is used further down, so a shorter list must stop the test here.
        ASSERT_GE(keys.size(), 6u);
        p.click(keys[0].cx(), keys[0].cy());
        // The pause lets the game start waiting for a key; a key sent too early would not be taken
        // as the new binding.
        pause(200);
        p.key("i");
        pause(200);
        p.click(keys[4].cx(), keys[4].cy());
        pause(200);
        // This key belongs to Crouch until now, so giving it to Jump causes the conflict: Jump
        // gets c and Crouch takes over Jump's old space.
        p.key("c");
        const json swapped = p.shotUntil([](const json& s) {
            for (const json& c : s["calls"])
                if (c["kind"] == "label" && c["text"].get<std::string>().find("swapped") != std::string::npos) return true;
            return false;
        });
        EXPECT_EQ(findCall(swapped, "button", "w"), nullptr) << "forward is no longer w";
        EXPECT_NE(findCall(swapped, "button", "i"), nullptr);
        fs::copy_file(folder / "first" / "shots" / ("shot-" + std::to_string(3) + ".png"), folder / "settings.png");
    }
    const json saved = json::parse(read(folder / "prefs" / "settings.json"));
    EXPECT_EQ(saved["invertY"], true);
    EXPECT_EQ(saved["quality"], "high");
    EXPECT_EQ(saved["bindings"]["axes"]["Vertical"]["positive"][0], "key:i");
    EXPECT_EQ(saved["bindings"]["buttons"]["Jump"][0], "key:c");
    EXPECT_EQ(saved["bindings"]["buttons"]["Crouch"][0], "key:space") << "the conflict is swapped";

    Person again(folder / "again", level);
    ASSERT_TRUE(again.started()) << again.errors();
    const json start = again.shot();
    again.keyDown("w");
    // Both keys are held equally long, so the distances can be compared: the old key may shift z
    // by 0.05 at most, while the new one must add more than 0.5.
    pause(600);
    again.keyUp("w");
    const json afterW = again.shot();
    again.keyDown("i");
    pause(600);
    again.keyUp("i");
    const json afterI = again.shot();
    const float z0 = start["camera"]["position"][2], zW = afterW["camera"]["position"][2], zI = afterI["camera"]["position"][2];
    EXPECT_NEAR(zW, z0, 0.05f) << "w no longer walks";
    EXPECT_GT(zI, zW + 0.5f) << "the new key walks forward";
}

TEST_F(PersonAtTheWindow, TouchControlsWorkedWithTheMouseMoveLookAndFire) {
    Person p(folder, game(kTestAssets, "--scene 'Walk Test' --size 1280x720 --touch"));
    ASSERT_TRUE(p.started()) << p.errors();
    const json start = p.shot();
    std::map<std::string, json> controls;
    // Indexes the touch controls by name, so that later steps can aim at the centres the game
    // reported and not at fixed pixels.
    for (const json& c : start["touch"]) controls[c["name"]] = c;
    ASSERT_TRUE(controls.count("Move") && controls.count("Fire")) << start.dump();
    EXPECT_TRUE(start["pointerFree"]) << "a touch screen keeps the pointer";
    // Looks at a box of 120 by 40 pixels around the control's centre.
    EXPECT_GT(inkIn(p.image, controls["Fire"]["centre"][0].get<float>() - 60, controls["Fire"]["centre"][1].get<float>() - 20, 120, 40), 0)
        << "the Fire control is drawn";

    const float mx = controls["Move"]["centre"][0], my = controls["Move"]["centre"][1], mr = controls["Move"]["radius"];
    // Screen y grows downwards, so taking off 0.9 of the radius pushes the stick up, which is
    // forward, and the hold of 800 ms gives time to walk.
    p.drag(mx, my, mx, my - mr * 0.9f, 800);
    const json moved = p.shot();
    EXPECT_GT(moved["camera"]["position"][2].get<float>(), start["camera"]["position"][2].get<float>() + 0.5f) << "the stick walks";
    EXPECT_NEAR(moved["camera"]["euler"][1].get<float>(), start["camera"]["euler"][1].get<float>(), 0.01f) << "and does not look";

    // Both ends lie right of the middle at x = 640, so this drag belongs to looking. The check
    // takes the absolute change and accepts a turn either way.
    p.drag(700, 250, 800, 250, 100);
    const json looked = p.shot();
    EXPECT_GT(std::fabs(looked["camera"]["euler"][1].get<float>() - moved["camera"]["euler"][1].get<float>()), 5.0f)
        << "a drag on the right half looks";

    p.moveTo(controls["Fire"]["centre"][0], controls["Fire"]["centre"][1]);
    p.press();
    // The shot is taken between press and release, because touchHeld has to be recorded while the
    // button is down.
    const json firing = p.shot();
    p.release();
    EXPECT_NE(std::find(firing["touchHeld"].begin(), firing["touchHeld"].end(), "Fire"), firing["touchHeld"].end())
        << "the Fire control is held";

    // The Pause control, then the layout editor from the settings: Fire moves to the middle and stays there.
    p.click(controls["escape"]["centre"][0], controls["escape"]["centre"][1]);
    const json paused = p.shotUntil([](const json& s) { return findCall(s, "button", "Settings") != nullptr; });
    for (const char* step : {"Settings", "Keys, gamepad and touch", "Move the touch controls"}) {
        // Each button is awaited on its own screen, since the click before it has to open that
        // screen first.
        const json now = p.shotUntil([&](const json& s) { return findCall(s, "button", step) != nullptr; });
        const json* b = findCall(now, "button", step);
        ASSERT_NE(b, nullptr) << step;
        p.click(boxOf(*b).cx(), boxOf(*b).cy());
    }
    const json editor = p.shotUntil([](const json& s) { return findCall(s, "button", "Done") != nullptr; });
    ASSERT_NE(findCall(editor, "label", "Drag a control to move it"), nullptr);
    // The target is the middle of the 1280x720 window, so the saved position should be 0.5 and 0.5
    // as shares of the window's size.
    p.drag(controls["Fire"]["centre"][0], controls["Fire"]["centre"][1], 640, 360, 100);
    json saved;
    // Polls the settings file for about three seconds, since the game saves in its own time. The
    // value stays null until Fire is present, and the assertion below then fails with a message
    // instead of an exception.
    for (int i = 0; i < 30 && !saved.contains("touchLayout"); ++i, pause(100)) {
        const json now = json::parse(read(folder / "prefs" / "settings.json"), nullptr, false);
        if (!now.is_discarded() && now.contains("touchLayout") && now["touchLayout"].contains("Fire")) saved = now;
    }
    ASSERT_TRUE(saved["touchLayout"].contains("Fire")) << saved["touchLayout"].dump();
    EXPECT_NEAR(saved["touchLayout"]["Fire"][0].get<float>(), 0.5f, 0.02f);
    EXPECT_NEAR(saved["touchLayout"]["Fire"][1].get<float>(), 0.5f, 0.02f);
}

}  // namespace
