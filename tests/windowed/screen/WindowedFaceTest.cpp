// The game in a real window (run under Xvfb with Mesa): screenshots of a
// level and of the menu show the scene and the HUD texts where the GUI drew
// them, a scenario ends in the same state in both faces, a broken settings
// file is named and the game still runs.
#include <gtest/gtest.h>
#include "ScreenCheck.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace screencheck;

// Each test starts the game as a child process through the shell and judges it by its exit code,
// its output and the files it leaves in a temporary folder. SetUp makes that folder, run() puts
// the captured output there, and screenshot() builds on run() to add a picture and a JSON record
// of the GUI calls. The tests then look up a text's rect in the record and count pixels at the
// same place in the picture. File names in the folder are fixed, so a second run in one test
// overwrites the first; the returned Outcome keeps its own copy of the text.
class WindowedFace : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's in place, so this has to be a writable
        // string, and folder may be set only once the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "thicket-windowed-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // The first check also covers a failed SetUp: folder is then still empty, and remove_all
        // is not reached.
        if (!HasFailure()) fs::remove_all(folder);
        else std::cout << "kept for a look: " << folder << "\n";
    }
    // The argument is a whole shell command, executable included, so callers quote whatever may
    // hold spaces.
    Outcome run(const std::string& arguments) const {
        Outcome r;
        const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
        const std::string command = arguments + " >" + quoted(out) + " 2>" + quoted(err);
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit code: on Linux a program that exits with
        // 2 gives 512 here. A process that did not exit normally becomes -1, a value no test
        // accepts.
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = read(out);
        r.err = read(err);
        return r;
    }
    // Settings live inside the test's folder, so tests cannot see each other's, and a test can put
    // a settings file there before the start. The last argument is pasted in as it is: a scene
    // name with a space needs its own quotes.
    Outcome screenshot(const fs::path& assets, const std::string& more) const {
        return run(quoted(kThicket) + " --assets " + quoted(assets) + " --prefs " + quoted(folder / "prefs") +
                   " --screenshot " + quoted(folder / "shot.png") + " --gui-record " + quoted(folder / "gui.json") +
                   " --frames 30 " + more);
    }
    // Each text is in the GUI record and its rect on the screenshot holds glyphs.
    void expectTextsDrawn(const Image& image, const std::vector<std::string>& texts) const {
        // A missing or empty record makes parse throw, which gtest reports as a failure of the
        // test.
        const nlohmann::json gui = nlohmann::json::parse(read(folder / "gui.json"));
        for (const std::string& text : texts) {
            auto call = std::find_if(gui.begin(), gui.end(), [&](const nlohmann::json& c) { return c["text"] == text; });
            // An ASSERT here leaves only this helper, not the calling test. It must come before
            // the iterator is dereferenced below.
            ASSERT_NE(call, gui.end()) << "\"" << text << "\" was not drawn";
            const auto& r = (*call)["rect"];
            // The rect is x, y, width, height and is used as screenshot pixels without scaling.
            // With a median brightness of 90, a pixel of 171 counts as ink and one of 170 does
            // not.
            EXPECT_GE(inkIn(image, r[0], r[1], r[2], r[3]), kLeastInk) << "no glyphs where \"" << text << "\" was drawn";
        }
    }
    fs::path folder;
};

TEST_F(WindowedFace, ALevelShowsItsSceneAndItsHud) {
    const Outcome r = screenshot(kTestAssets, "--size 1280x720");
    ASSERT_EQ(r.exit, 0) << r.err;
    const Image image = load(folder / "shot.png");
    // load() gives a 0 x 0 image when the file can't be read, and the pixel accessors check no
    // bounds, so the size is asserted before any pixel is looked at.
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);
    // Every seventh pixel is sampled, about 131,000 of them at this size.
    EXPECT_GT(distinctColours(image), 300) << "a blank image";
    expectTextsDrawn(image, {"SCORE 1250", "AMMO 30 / 120", "PAUSE", "RESUME"});
    // The counterpart to the text checks: the same measure must find next to nothing where no text
    // is, or finding ink would prove nothing.
    EXPECT_LT(inkIn(image, 700, 150, 150, 30), 5) << "the plain sky has no glyphs";
    EXPECT_TRUE(fs::exists(folder / "prefs" / "settings.json")) << "the settings file is written on first start";
}

// A camera below the main camera and drawn after it (the held weapon's) draws
// only its own objects: the world keeps the main camera's wider view.
TEST_F(WindowedFace, AnOverlayCameraDrawsOnlyItsOwnObjects) {
    const Outcome r = screenshot(kTestAssets, "--size 1280x720 --scene 'Overlay Test'");
    ASSERT_EQ(r.exit, 0) << r.err;
    const Image image = load(folder / "shot.png");
    ASSERT_EQ(image.width, 1280);
    // The margin of 60 keeps grey and white from counting as either colour: red 150 with blue 80
    // passes, red 130 with blue 80 does not.
    const auto red = [&](int x, int y) { return image.channel(x, y, 0) > image.channel(x, y, 2) + 60; };
    const auto blue = [&](int x, int y) { return image.channel(x, y, 2) > image.channel(x, y, 0) + 60; };
    EXPECT_TRUE(red(640, 360)) << "the far box, seen by the main camera";
    // This point is 130 pixels above the centre of the picture: the far box has to cover the
    // centre without reaching this high.
    EXPECT_FALSE(red(640, 230)) << "the far box as large as the overlay's narrow view would draw it";
    EXPECT_TRUE(blue(844, 513)) << "the held box, drawn by the overlay";
}

TEST_F(WindowedFace, TheMainMenuShowsItsButtons) {
    // No --size is given, so this run also checks the default window size.
    const Outcome r = screenshot(kGameAssets, "--scene 'Main Menu'");
    ASSERT_EQ(r.exit, 0) << r.err;
    const Image image = load(folder / "shot.png");
    ASSERT_EQ(image.width, 1920) << "the default size fits the test display";
    ASSERT_EQ(image.height, 1080);
    EXPECT_GT(distinctColours(image), 100) << "a blank image";
    expectTextsDrawn(image, {"Play", "Level 1", "Quit", "Locked"});
    // The white "Locked" sign lies over its button, not dimmed under it.
    const nlohmann::json gui = nlohmann::json::parse(read(folder / "gui.json"));
    // Takes the first entry with exactly this text. An empty vector stands for "not found", which
    // the size checks below turn into a failure before anything is indexed.
    const auto rectOf = [&](const std::string& text) {
        const auto call = std::find_if(gui.begin(), gui.end(), [&](const nlohmann::json& c) { return c["text"] == text; });
        return call == gui.end() ? std::vector<int>{} : (*call)["rect"].get<std::vector<int>>();
    };
    const std::vector<int> sign = rectOf("Locked"), button = rectOf("Level 2");
    ASSERT_EQ(sign.size(), 4u);
    ASSERT_EQ(button.size(), 4u);
    // Counts bright pixels where the two rects overlap; with no overlap the count stays 0 and the
    // test fails. A sign at y 100 with height 60 is scanned from y 122 to at most 159. The limit
    // is absolute because white dimmed to half is only about 127.
    int white = 0;
    // From just above the sign's middle down: the button's own caption ends higher.
    for (int y = sign[1] + sign[3] / 2 - 8; y < std::min(sign[1] + sign[3], button[1] + button[3]); ++y)
        for (int x = std::max(sign[0], button[0]); x < std::min(sign[0] + sign[2], button[0] + button[2]); ++x)
            white += image.luminance(x, y) > 200;
    EXPECT_GE(white, kLeastInk) << "the lock sign is drawn under its button";
}

TEST_F(WindowedFace, AScenarioEndsInTheSameStateInBothFaces) {
    const std::string scenario = quoted(kTests / "scenarios" / "same-state.json");
    const std::string assets = " --assets " + quoted(kTestAssets);
    const Outcome headless = run(quoted(kSim) + " " + scenario + assets);
    // Only the windowed run is given a settings folder; scenario and assets are the same for both.
    const Outcome windowed = run(quoted(kThicket) + " --scenario " + scenario + assets + " --prefs " + quoted(folder / "prefs"));
    EXPECT_EQ(headless.exit, 0) << headless.out << headless.err;
    EXPECT_EQ(windowed.exit, 0) << windowed.out << windowed.err;
    // Without this, two runs that both printed nothing would pass as equal.
    EXPECT_NE(headless.out.find("\"values\""), std::string::npos) << headless.out;
    // The whole standard output is compared, so one extra line printed there by either program
    // breaks the match.
    EXPECT_EQ(windowed.out, headless.out);
}

// A scenario keeps its 1920 x 1080 screen in a smaller window: a camera given
// the top-left quarter of that screen (the minimap's way) draws in the
// window's top-left quarter, under the GUI placed there.
TEST_F(WindowedFace, ACameraInPartOfAScenariosScreenLandsWhereItsGuiDoes) {
    const std::string scenario = quoted(kTests / "scenarios" / "corner-camera.json");
    // The window is half the scenario's screen each way, so a 960 x 540 quarter of that screen
    // should cover 480 x 270 here.
    const Outcome r = run(quoted(kThicket) + " --size 960x540 --scenario " + scenario + " --prefs " + quoted(folder / "prefs") +
                          " --screenshot " + quoted(folder / "shot.png"));
    ASSERT_EQ(r.exit, 0) << r.err;
    const Image image = load(folder / "shot.png");
    ASSERT_EQ(image.width, 960);
    // Green is limited too, so that white or a bright sky doesn't pass as red.
    auto red = [&](int x, int y) {
        const unsigned char* p = &image.rgb[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 3];
        return p[0] > 150 && p[1] < 100;
    };
    EXPECT_TRUE(red(240, 135)) << "the corner camera's view in the top-left quarter";
    // The points at x 470 and 490 lie ten pixels either side of the edge at 480, and y 280 is ten
    // below the edge at 270. A view left unscaled would fill the window and turn the later points
    // red.
    EXPECT_TRUE(red(470, 10));
    EXPECT_FALSE(red(490, 135)) << "and no wider";
    EXPECT_FALSE(red(240, 280)) << "nor lower";
    EXPECT_FALSE(red(720, 400));
}

TEST_F(WindowedFace, ABadSettingsEntryIsNamedAloneAndTheGameStillRuns) {
    fs::create_directories(folder / "prefs");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the game starts. The folder has to exist first, as ofstream makes none.
    std::ofstream(folder / "prefs" / "settings.json") << R"({"quality": 5, "bindings": {"buttons": {"Jmup": ["key:j"]}}})";
    const Outcome r = screenshot(kTestAssets, "--size 640x360");
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.err.find("settings.json: /quality: expected a text; that entry keeps its default"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("settings.json: /bindings/buttons/Jmup: unknown action \"Jmup\" (nearest: \"Jump\")"), std::string::npos) << r.err;
    EXPECT_EQ(load(folder / "shot.png").width, 640);
    EXPECT_EQ(read(folder / "prefs" / "settings.json"), R"({"quality": 5, "bindings": {"buttons": {"Jmup": ["key:j"]}}})")
        << "the player's file is left alone";
}

TEST_F(WindowedFace, AnUnreadableSettingsFileIsKeptAsBadBesideFreshDefaults) {
    fs::create_directories(folder / "prefs");
    // The closing brace is left out. The second line has 18 characters, so the error is expected
    // at 2:19, just past its end.
    const std::string broken = "{\"invertY\": true,\n \"quality\": \"high\"";
    std::ofstream(folder / "prefs" / "settings.json") << broken;
    const Outcome r = screenshot(kTestAssets, "--size 640x360");
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.err.find("settings.json: 2:19: not valid JSON: syntax error"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("; kept as settings.json.bad, a new one holds the default settings\n"), std::string::npos) << r.err;
    EXPECT_EQ(read(folder / "prefs" / "settings.json.bad"), broken);
    const nlohmann::json fresh = nlohmann::json::parse(read(folder / "prefs" / "settings.json"));
    // The broken text said true and "high", so these values show that nothing was carried over
    // from it.
    EXPECT_EQ(fresh["invertY"], false);
    EXPECT_EQ(fresh["quality"], "medium");
}

// A skin whose font is no font file: one line says so, and its text is drawn
// with DejaVu Sans instead (the rasteriser used to be handed the file and abort).
TEST_F(WindowedFace, ASkinFontThatIsNoFontIsNamedAndTheTextStillDrawn) {
    const fs::path assets = folder / "assets";
    fs::create_directories(assets / "skins");
    // Links every top-level entry except skins, which is a real folder here: writing through a
    // link would change the game's own assets. remove_all deletes links without following them, so
    // the clean-up spares those assets too.
    for (const auto& entry : fs::directory_iterator(kGameAssets))
        if (entry.path().filename() != "skins") fs::create_symlink(entry.path(), assets / entry.path().filename());
    std::ofstream(assets / "skins" / "score.json")
        << R"({"label": {"font": {"asset": "build.json"}}, "customStyles": [{"name": "custom", "alignment": "upperCenter"}]})";
    const Outcome r = screenshot(assets, "--size 1280x720 --scene JungleTerrain1");
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.err.find("font build.json: not a TrueType font file; using DejaVu Sans"), std::string::npos) << r.err;
    const Image image = load(folder / "shot.png");
    const nlohmann::json gui = nlohmann::json::parse(read(folder / "gui.json"));
    // Matches part of the text, since the label may hold more than this word.
    auto score = std::find_if(gui.begin(), gui.end(), [](const nlohmann::json& c) {
        return c["text"].get<std::string>().find("SCORE") != std::string::npos;
    });
    ASSERT_NE(score, gui.end()) << "the score's label was not drawn";
    const auto& at = (*score)["rect"];
    EXPECT_GE(inkIn(image, at[0], at[1], at[2], at[3]), kLeastInk) << "no glyphs where the score was drawn";
}

TEST_F(WindowedFace, BadCommandLinesAreRefused) {
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"--size 12", "--size expects WIDTHxHEIGHT, got 12"},
        {"--frames many", "--frames expects a whole number of frames, got many"},
        {"--colour red", "unknown option --colour"},
        {"--scene", "--scene needs a value"},
    };
    // EXPECT lets the remaining rows run after one fails, and the arguments in the message name
    // the row.
    for (const auto& c : cases) {
        const Outcome r = run(quoted(kThicket) + " " + c.arguments);
        EXPECT_EQ(r.exit, 2) << c.arguments;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
