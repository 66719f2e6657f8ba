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

std::string read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "thicket-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(SettingsFile, FirstStartWritesTheDefaultsAndReadsThemBack) {
    const fs::path file = folder / "new" / Settings::kFileName;
    std::string error;
    const Settings first = Settings::loadOrCreate(file, error);
    EXPECT_EQ(error, "");
    ASSERT_TRUE(fs::exists(file));
    Settings again;
    ASSERT_TRUE(Settings::fromJson(read(file), again, error)) << error;
    EXPECT_EQ(again.bindings.buttons, first.bindings.buttons);
    EXPECT_EQ(again.bindings.keys, first.bindings.keys);
    EXPECT_EQ(again.bindings.axes.at("Vertical").sticks, first.bindings.axes.at("Vertical").sticks);
    EXPECT_EQ(again.quality.name, "medium");
    EXPECT_EQ(again.advertising.provider, "none");
    EXPECT_FALSE(again.invertY);
}

TEST_F(SettingsFile, ABrokenFileGivesTheDefaultsAndStaysAsItIs) {
    const fs::path file = folder / Settings::kFileName;
    std::ofstream(file) << R"({"quality": "ultra"})";
    std::string error;
    const Settings s = Settings::loadOrCreate(file, error);
    EXPECT_EQ(error, file.string() + ": /quality: expected \"low\", \"medium\" or \"high\", got \"ultra\"; using the default settings");
    EXPECT_EQ(s.quality.name, "medium");
    EXPECT_EQ(read(file), R"({"quality": "ultra"})");
}

TEST(Settings, EditsKeepWhatTheyLeaveOut) {
    Settings s;
    std::string error;
    ASSERT_TRUE(Settings::fromJson(R"({"invertY": true, "quality": "low", "advertising": {"provider": "house"},
        "bindings": {"buttons": {"Jump": ["key:j"]}, "axes": {"Horizontal": {"positive": ["key:l"]}}}})", s, error))
        << error;
    EXPECT_TRUE(s.invertY);
    EXPECT_EQ(s.quality.renderScale, RenderQuality::level("low")->renderScale);
    EXPECT_EQ(s.quality.shadowMapSize, 0);
    EXPECT_EQ(s.advertising.provider, "house");
    EXPECT_EQ(s.advertising.gameId, AdvertisingSettings{}.gameId);
    EXPECT_EQ(s.bindings.buttons.at("Jump"), std::vector<std::string>{"key:j"});
    EXPECT_EQ(s.bindings.buttons.at("Fire"), Bindings::defaults().buttons.at("Fire"));
    EXPECT_EQ(s.bindings.axes.at("Horizontal").positive, std::vector<std::string>{"key:l"});
    EXPECT_EQ(s.bindings.axes.at("Horizontal").negative, Bindings::defaults().axes.at("Horizontal").negative);
}

TEST(Settings, RenderScaleOverridesTheLevelAndSurvivesAWrite) {
    Settings s;
    std::string error;
    ASSERT_TRUE(Settings::fromJson(R"({"quality": "high", "renderScale": 0.5})", s, error)) << error;
    EXPECT_EQ(s.quality.renderScale, 0.5f);
    Settings again;
    ASSERT_TRUE(Settings::fromJson(s.toJson(), again, error)) << error;
    EXPECT_EQ(again.quality.renderScale, 0.5f);
    EXPECT_EQ(again.quality.shadowMapSize, RenderQuality::level("high")->shadowMapSize);
}

TEST(Settings, FaultsNameTheirPlace) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"{", "1:2: not valid JSON"},
        {"[]", "/: expected an object"},
        {R"({"version": 2})", "/version: expected 1"},
        {R"({"colour": 1})", "/colour: unknown key \"colour\" (expected version, invertY, vsync, quality, renderScale, advertising or bindings)"},
        {R"({"invertY": "yes"})", "/invertY: expected true or false"},
        {R"({"renderScale": 3})", "/renderScale: expected a number from 0.25 to 1"},
        {R"({"advertising": {"provider": "big"}})", "/advertising/provider: expected \"none\" or \"house\", got \"big\""},
        {R"({"bindings": {"buttons": {"Fire": ["banana"]}}})",
         "/bindings/buttons/Fire/0: expected an input \"key:NAME\", \"mouse:N\" or \"pad:NAME\", got \"banana\""},
        {R"({"bindings": {"axes": {"Horizontal": {"pointer": "z"}}}})",
         "/bindings/axes/Horizontal/pointer: expected \"x\", \"y\", \"wheel\" or \"\""},
        {R"({"bindings": {"mice": {}}})", "/bindings/mice: unknown key \"mice\" (expected buttons, keys or axes)"},
    };
    for (const auto& c : cases) {
        Settings s;
        s.invertY = true;
        std::string error;
        EXPECT_FALSE(Settings::fromJson(c.text, s, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(s.invertY) << "a refused file changes nothing: " << c.text;
    }
}

}  // namespace
