// Every option of `thicket --help` does what it says or is refused with one
// line and exit 2; `thicket-sim --help` and `--verbose` likewise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <set>

#include "ScreenCheck.h"

using namespace screencheck;

namespace {

// Starts the two programs as child processes and judges them by exit code, printed text and the
// files they leave behind. Each test works in a temporary folder of its own, which also holds the
// preferences, so runs do not touch a player's settings. The main test is a table of command
// lines; the options found in those lines are then compared with the ones that the help text
// lists, so a newly listed option without a case fails. The other tests cover a missing display
// and the scenario runner.
constexpr int kRefused = 2;
constexpr int kNoWindow = 3;

class Options : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs the writable buffer of
        // data(); afterwards the pattern is the real path.
        std::string pattern = (fs::temp_directory_path() / "thicket-options-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder);
        else std::cout << "kept for a look: " << folder << "\n";
    }
    // The preferences go in front of the arguments, so every case of a test shares one prefs
    // folder inside the temporary folder.
    Outcome thicket(const std::string& arguments) const {
        return runCommand(quoted(kThicket) + " --prefs " + quoted((folder / "prefs").string()) + " " + arguments, folder);
    }
    std::string in(const char* name) const { return quoted((folder / name).string()); }
    fs::path folder;
};

const std::string kScenario = quoted((kTests / "scenarios" / "same-state.json").string());
const std::string kTestAssetsOption = " --assets " + quoted(kTestAssets.string());

TEST_F(Options, EveryOptionWorksOrIsRefusedWithOneLine) {
    // The table is built inside the test because in() needs the folder that SetUp has just made.
    const struct {
        std::string arguments;
        int exit;
        const char* says;  // on standard error when refused, standard output otherwise ("" for nothing to check)
    } cases[] = {
        {"--help", 0, "usage: thicket"},
        {"--headless --frames 5 --seed 7 --scene 'Main Menu'", 0, ""},
        {"--headless --scenario " + kScenario + kTestAssetsOption, 0, "4 passed, 0 failed"},
        {"--headless --size 800x600", kRefused, "--size needs the window; it does not go with --headless"},
        {"--headless --touch", kRefused, "--touch needs the window"},
        {"--headless --demo", kRefused, "--demo needs the window; it does not go with --headless"},
        {"--demo --frames 3 --size 320x180" + kTestAssetsOption, 0, ""},
        {"--headless --ads house", kRefused, "--ads needs the window"},
        {"--seed abc", kRefused, "--seed expects a whole number from 0, got abc"},
        {"--seed -1", kRefused, "--seed expects a whole number from 0, got -1"},
        {"--scenario " + kScenario + " --frames 3", kRefused, "--frames does not go with --scenario: the scenario sets it"},
        {"--scenario " + kScenario + " --scene 'Main Menu'", kRefused, "--scene does not go with --scenario"},
        {"--gui-record g.json", kRefused, "--gui-record goes with --screenshot"},
        {"--windowed --fullscreen", kRefused, "--windowed and --fullscreen exclude each other"},
        {"--ads big", kRefused, "--ads expects none or house, got big"},
        {"--benchmark-frames 2 --screenshot s.png", kRefused, "--screenshot does not go with --benchmark-frames"},
        {"--windowed --size 640x360 --screenshot " + in("a.png") + " --gui-record " + in("a.json") +
             " --frames 3 --frame-times --ads none --touch --shots " + in("shots") + kTestAssetsOption,
         0, ""},
        {"--fullscreen --screenshot " + in("full.png") + " --frames 2" + kTestAssetsOption, 0, ""},
        {"--benchmark-frames 2 --size 320x180" + kTestAssetsOption, 0, "benchmark: scene \"Windowed Test\", 320x180"},
        {"--scenario " + kScenario + " --size 640x360 --screenshot " + in("last.png") + " --gui-record " + in("last.json") + kTestAssetsOption,
         0, "4 passed, 0 failed"},
    };
    std::set<std::string> exercised;
    const std::regex option("--[a-z-]+");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Collects each option name in the command line. The pattern needs two dashes, so the -1
        // of "--seed -1" is a value and not an option.
        for (std::sregex_iterator it(c.arguments.begin(), c.arguments.end(), option), end; it != end; ++it)
            exercised.insert(it->str());
        const Outcome r = thicket(c.arguments);
        EXPECT_EQ(r.exit, c.exit) << r.err;
        if (c.exit == kRefused) {
            // rfind with start 0 matches only at the very beginning, so nothing may be printed
            // before the program's own prefix.
            EXPECT_EQ(r.err.rfind("thicket: ", 0), 0u) << r.err;
            // Only the text before the first newline is searched, so the reason has to stand on
            // the first line.
            EXPECT_NE(r.err.substr(0, r.err.find('\n')).find(c.says), std::string::npos) << r.err;
        } else {
            // An empty text is found at position 0, so a case with "" checks the exit code alone.
            EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out << r.err;
        }
    }
    // These files come from the cases above that use in(), so the checks must follow the loop.
    EXPECT_EQ(load(folder / "a.png").width, 640);
    EXPECT_TRUE(fs::exists(folder / "a.json"));
    EXPECT_GT(load(folder / "full.png").width, 0) << "a full-screen frame";
    EXPECT_GT(distinctColours(load(folder / "last.png")), 100) << "the frame after the scenario's last step";
    EXPECT_NE(read(folder / "last.json").find("PAUSE"), std::string::npos);

    const Outcome help = thicket("--help");
    std::set<std::string> listed;
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), end; it != end; ++it) listed.insert(it->str());
    listed.erase("--prefs");  // every case passes it
    listed.insert("--assets");
    // The test assets option is let through by name, since it is put into the list by hand and
    // need not come from the help.
    for (const std::string& o : listed) EXPECT_TRUE(exercised.count(o) || o == "--assets") << o << " is exercised by no case";
    EXPECT_GT(listed.size(), 15u) << help.out;
}

TEST_F(Options, WithoutADisplayTheGameSaysSoUnlessHeadless) {
    // env first removes the display variables and then applies the assignment, so the second round
    // forces the x11 driver while the first leaves the choice open. Both must end with exit code
    // 3.
    for (const char* driver : {"", "SDL_VIDEODRIVER=x11 "}) {
        const Outcome r = runCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + driver +
                                         quoted(kThicket) + " --frames 3 --prefs " + in("prefs"),
                                     folder);
        EXPECT_EQ(r.exit, kNoWindow) << driver << r.err;
        EXPECT_NE(r.err.find("thicket: cannot open a window: no display"), std::string::npos) << r.err;
    }
    // The same short run succeeds with --headless, which shows that only the window needs a
    // display.
    const Outcome headless = runCommand("env -u DISPLAY " + quoted(kThicket) + " --headless --frames 3 --prefs " + in("prefs"), folder);
    EXPECT_EQ(headless.exit, 0) << headless.err;
}

TEST_F(Options, TheScenarioRunnerHelpsAndTellsEachStep) {
    const Outcome help = runCommand(quoted(kSim) + " --help", folder);
    EXPECT_EQ(help.exit, 0);
    EXPECT_NE(help.out.find("usage: thicket-sim"), std::string::npos);
    EXPECT_NE(help.out.find("--verbose"), std::string::npos);
    const Outcome verbose = runCommand(quoted(kSim) + " " + kScenario + kTestAssetsOption + " --verbose", folder);
    EXPECT_EQ(verbose.exit, 0) << verbose.err;
    // The step lines are expected on standard error, apart from the help text, which is read from
    // standard output.
    EXPECT_NE(verbose.err.find("step 1: advance at frame 0"), std::string::npos) << verbose.err;
    EXPECT_NE(verbose.err.find("step 3: click at frame 30"), std::string::npos) << verbose.err;
}

}  // namespace
