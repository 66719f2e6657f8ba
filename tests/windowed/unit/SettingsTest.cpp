// The player's settings file: defaults written on first start, edits read
// back, and a broken file named with the place of its fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/windowed/Settings.h"

namespace fs = std::filesystem;

namespace {

// Returns the whole file as text. A file that cannot be opened gives an empty string, not an
// error.
std::string read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a new empty folder and removes it with all its contents afterwards, so a
// settings file or a .bad copy from one test never reaches another.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable buffer. Only after the call
        // does pattern hold the real folder name.
        std::string pattern = (fs::temp_directory_path() / "thicket-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(SettingsFile, FirstStartWritesTheDefaultsAndReadsThemBack) {
    // The folder "new" does not exist yet, so loadOrCreate has to make the directory as well as
    // the file.
    const fs::path file = folder / "new" / Settings::kFileName;
    std::vector<std::string> error;
    const Settings first = Settings::loadOrCreate(file, error);
    EXPECT_TRUE(error.empty());
    ASSERT_TRUE(fs::exists(file));
    Settings again;
    // Parsing the written file into a second object shows that writing and reading agree.
    // Comparing only against the first object's defaults would not touch the file.
    ASSERT_TRUE(Settings::fromJson(read(file), again, error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(again.bindings.buttons, first.bindings.buttons);
    EXPECT_EQ(again.bindings.keys, first.bindings.keys);
    EXPECT_EQ(again.bindings.axes.at("Vertical").sticks, first.bindings.axes.at("Vertical").sticks);
    EXPECT_EQ(again.quality.name, "medium");
    EXPECT_EQ(again.advertising.provider, "none");
    EXPECT_FALSE(again.invertY);
}

TEST_F(SettingsFile, ABadEntryKeepsItsDefaultAloneAndTheFileStays) {
    const fs::path file = folder / Settings::kFileName;
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // loadOrCreate opens the file.
    std::ofstream(file) << R"({"quality": "ultra", "invertY": true})";
    std::vector<std::string> faults;
    const Settings s = Settings::loadOrCreate(file, faults);
    ASSERT_EQ(faults.size(), 1u);
    // The whole message is compared: the file, the path of the entry inside the JSON, what was
    // expected, what was found and what happens to the entry.
    EXPECT_EQ(faults[0], file.string() + ": /quality: expected \"low\", \"medium\" or \"high\", got \"ultra\"; that entry keeps its default");
    EXPECT_EQ(s.quality.name, "medium");
    EXPECT_TRUE(s.invertY) << "the good entry is kept";
    // The text is valid JSON, so the file is neither rewritten nor renamed, and the player's own
    // entry is still there to correct.
    EXPECT_EQ(read(file), R"({"quality": "ultra", "invertY": true})");
}

TEST_F(SettingsFile, AFileThatIsNotJsonIsKeptAsBadBesideFreshDefaults) {
    // A cut-off object and an empty file are both syntax errors. Both passes use the same folder,
    // so in the second one settings.json.bad already exists and must be replaced by the newer
    // contents.
    for (const char* contents : {R"({"invertY": true,)", ""}) {
        const fs::path file = folder / Settings::kFileName;
        std::ofstream(file) << contents;
        std::vector<std::string> faults;
        const Settings s = Settings::loadOrCreate(file, faults);
        ASSERT_EQ(faults.size(), 1u) << contents;
        EXPECT_NE(faults[0].find(": not valid JSON: syntax error"), std::string::npos) << faults[0];
        EXPECT_NE(faults[0].find("; kept as settings.json.bad, a new one holds the default settings"), std::string::npos) << faults[0];
        EXPECT_EQ(read(folder / "settings.json.bad"), contents);
        // The new file must read back without a single fault, or the next start would report an
        // error again.
        Settings again;
        std::vector<std::string> none;
        EXPECT_TRUE(Settings::fromJson(read(file), again, none)) << "a fresh file with the defaults";
        EXPECT_TRUE(none.empty());
        // The cut-off text did say true for invertY, but nothing is taken from a file that fails
        // to parse.
        EXPECT_FALSE(s.invertY);
    }
}

// A number past double's range is a bad entry like any other: only it falls
// back, the rest of the file is kept and the file stays as it was.
TEST_F(SettingsFile, ANumberBeyondRangeFallsBackAloneWithOneLine) {
    // The largest double is about 1.8e308, so 1e309 overflows, and -1e999999 does so on the
    // negative side. The numbers are still well-formed JSON, and the good entry comes before them
    // to show that it survives.
    const std::string contents = "{\"invertY\": true,\n \"fieldOfView\": 1e309, \"scopeSensitivity\": -1e999999,\n \"frameCap\": 1e309}";
    const fs::path file = folder / Settings::kFileName;
    std::ofstream(file) << contents;
    std::vector<std::string> faults;
    const Settings s = Settings::loadOrCreate(file, faults);
    // One fault for each bad entry, in the order in which they stand in the text.
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_NE(faults[0].find(file.string() + ": /fieldOfView: expected a number from"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("that entry keeps its default"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("/scopeSensitivity: expected a number"), std::string::npos) << faults[1];
    EXPECT_NE(faults[2].find("/frameCap: expected a whole number"), std::string::npos) << faults[2];
    EXPECT_TRUE(s.invertY) << "the good entry is kept";
    EXPECT_EQ(s.fieldOfView, Settings{}.fieldOfView);
    EXPECT_EQ(read(file), contents);
    // The .bad copy is for text that cannot be parsed. A value out of range leaves the file in
    // place.
    EXPECT_FALSE(fs::exists(folder / "settings.json.bad"));
}

// Nesting past any real file: the game still starts, on the defaults, with
// one line naming the file and the place.
TEST_F(SettingsFile, DeepNestingFallsBackWithOneLine) {
    // The expected column follows from the text. The opening brace is level 1 and the first 16
    // characters come before the first bracket, so bracket n sits at column 16 + n and opens level
    // n + 1. Level 257, the first one too deep, is bracket 256 at column 272.
    const struct {
        std::string contents;
        std::string fault;
    } cases[] = {
        {"{\"touchLayout\": " + std::string(100000, '[') + std::string(100000, ']') + "}", ": 1:272: nested deeper than 256 levels; kept as"},
    };
    for (const auto& c : cases) {
        const fs::path file = folder / Settings::kFileName;
        std::ofstream(file) << c.contents;
        std::vector<std::string> faults;
        const Settings s = Settings::loadOrCreate(file, faults);
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find(file.string() + c.fault), std::string::npos) << faults[0];
        EXPECT_FALSE(s.invertY);
        // Like a syntax error, nesting that is too deep moves the whole text aside unchanged, all
        // 200,000 brackets of it.
        EXPECT_EQ(read(folder / "settings.json.bad"), c.contents);
    }
}

TEST(Settings, EditsKeepWhatTheyLeaveOut) {
    Settings s;
    std::vector<std::string> error;
    // The edit touches one field or one list at several depths, so the checks below can compare
    // each changed entry with a neighbour that was left out.
    ASSERT_TRUE(Settings::fromJson(R"({"invertY": true, "quality": "low", "advertising": {"provider": "house"},
        "bindings": {"buttons": {"Jump": ["key:j"]}, "axes": {"Horizontal": {"positive": ["key:l"]}}}})", s, error))
        << error.size();
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(s.invertY);
    // The quality name selects a whole level, so the render scale and the shadow map size both
    // change with it.
    EXPECT_EQ(s.quality.renderScale, RenderQuality::level("low")->renderScale);
    EXPECT_EQ(s.quality.shadowMapSize, 0);
    EXPECT_EQ(s.advertising.provider, "house");
    EXPECT_EQ(s.advertising.gameId, AdvertisingSettings{}.gameId);
    // A list in the file replaces the default list and is not added to it: Jump ends up with
    // exactly one input, while Fire, which is not mentioned, keeps its defaults.
    EXPECT_EQ(s.bindings.buttons.at("Jump"), std::vector<std::string>{"key:j"});
    EXPECT_EQ(s.bindings.buttons.at("Fire"), Bindings::defaults().buttons.at("Fire"));
    EXPECT_EQ(s.bindings.axes.at("Horizontal").positive, std::vector<std::string>{"key:l"});
    // Merging goes down to the single side of an axis: a new positive list leaves the negative one
    // alone.
    EXPECT_EQ(s.bindings.axes.at("Horizontal").negative, Bindings::defaults().axes.at("Horizontal").negative);
}

TEST(Settings, RenderScaleOverridesTheLevelAndSurvivesAWrite) {
    Settings s;
    std::vector<std::string> error;
    // The level brings its own render scale, and the separate entry has to win over it. 0.5 is
    // exact in binary, so the comparisons can be exact even after the trip through text.
    ASSERT_TRUE(Settings::fromJson(R"({"quality": "high", "renderScale": 0.5})", s, error));
    EXPECT_EQ(s.quality.renderScale, 0.5f);
    Settings again;
    // toJson has to write the override beside the level name. With the name alone, the second
    // object would come back with the scale of "high".
    ASSERT_TRUE(Settings::fromJson(s.toJson(), again, error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(again.quality.renderScale, 0.5f);
    EXPECT_EQ(again.quality.shadowMapSize, RenderQuality::level("high")->shadowMapSize);
}

TEST(Settings, FaultsNameTheirPlaceAndTheNearestName) {
    // Faults in the contents start with the path of the entry, with list items by index, as in
    // Fire/0. Syntax faults give line and column instead: a lone brace ends after column 1, so the
    // fault is at 1:2.
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"{", "1:2: not valid JSON: syntax error"},
        {"[]", "/: expected an object"},
        {R"({"version": 2})", "/version: expected 1"},
        {R"({"invertY": false, "qualty": "low"})", "/qualty: unknown key \"qualty\" (nearest: \"quality\")"},
        {R"({"invertY": "yes"})", "/invertY: expected true or false"},
        {R"({"renderScale": 3})", "/renderScale: expected a number from 0.25 to 1"},
        {R"({"fieldOfView": 10})", "/fieldOfView: expected a number from 50 to 110"},
        {R"({"frameCap": -1})", "/frameCap: expected a whole number of frames per second from 0 (the display's rate) to 1000"},
        {R"({"advertising": {"provider": "big"}})", "/advertising/provider: expected \"none\" or \"house\", got \"big\""},
        {R"({"bindings": {"buttons": {"Fire": ["banana"]}}})",
         "/bindings/buttons/Fire/0: expected an input \"key:NAME\", \"mouse:N\" or \"pad:NAME\", got \"banana\""},
        {R"({"bindings": {"buttons": {"Jump": ["key:spacebar"]}}})", "/bindings/buttons/Jump/0: unknown key \"spacebar\" (nearest: \"space\")"},
        {R"({"bindings": {"buttons": {"Fire": ["pad:banana"]}}})", "/bindings/buttons/Fire/0: unknown pad button \"banana\""},
        {R"({"bindings": {"buttons": {"Fire": ["mouse:9"]}}})", "/bindings/buttons/Fire/0: unknown mouse button \"9\" (expected 0 to 4)"},
        {R"({"bindings": {"buttons": {"Jmup": ["key:j"]}}})", "/bindings/buttons/Jmup: unknown action \"Jmup\" (nearest: \"Jump\")"},
        {R"({"bindings": {"axes": {"Horizontal": {"pointer": "z"}}}})",
         "/bindings/axes/Horizontal/pointer: expected \"x\", \"y\", \"wheel\" or \"\""},
        {R"({"bindings": {"mice": {}}})", "/bindings/mice: unknown key \"mice\" (nearest: \"keys\")"},
        {R"({"touchLayout": {"Fier": [0.5, 0.5]}})", "/touchLayout/Fier: unknown control \"Fier\" (nearest: \"Fire\")"},
        {R"({"touchLayout": {"Fire": [2, 0.5]}})", "/touchLayout/Fire: expected [x, y], fractions of the screen from 0 to 1"},
    };
    for (const auto& c : cases) {
        Settings s;
        // Starts from "high" because the default is "medium": a bad entry that reset the quality
        // would otherwise go unnoticed.
        s.quality = *RenderQuality::level("high");
        std::vector<std::string> faults;
        Settings::fromJson(c.text, s, faults);
        ASSERT_EQ(faults.size(), 1u) << c.text;
        // Only the start of the message is compared, so a case need not spell out text that
        // follows, such as what happens to the entry.
        EXPECT_EQ(faults[0].substr(0, std::string(c.fault).size()), c.fault) << c.text;
        EXPECT_EQ(s.quality.name, "high") << "a bad entry changes nothing else: " << c.text;
        EXPECT_EQ(s.bindings.buttons.at("Jump"), Bindings::defaults().buttons.at("Jump")) << c.text;
    }
}

}  // namespace
