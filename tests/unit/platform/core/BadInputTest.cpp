// Files built to break the readers: nesting far past any real file, numbers
// beyond double range, devices, control characters, absurd image headers.
// Each is refused with its one line, and nothing overflows the stack or
// allocates what the header claims.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/ImageFile.h"
#include "platform/base/JsonTextCheck.h"
#include "platform/base/Prefs.h"
#include "platform/core/Assets.h"
#include "platform/core/BuildList.h"
#include "platform/core/LoadError.h"
#include "platform/core/SceneLoader.h"
#include "platform/headless/Scenario.h"
#include "platform/headless/ScenarioReader.h"

namespace fs = std::filesystem;

namespace {

const std::string kGameAssets = std::string(THICKET_SOURCE_DIR) + "/assets";
// Deep enough that a reader which recursed once per level would risk running out of stack.
constexpr int kVeryDeep = 100000;

// Writes all the openings and then all the closings with nothing between them. With "{\"a\":" the
// innermost object lacks a value, so that text is not valid JSON at any depth; the bracket form
// is.
std::string nested(int depth, const std::string& open = "[", const std::string& close = "]") {
    std::string text;
    text.reserve(std::size_t(depth) * (open.size() + close.size()));
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

class BadInput : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder_ = fs::temp_directory_path() / ("thicket-bad-input-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        setAssetsFolder(kGameAssets);
    }
    void TearDown() override {
        // Prefs is one instance for the whole process, so it is closed before the folder it may
        // have been opened on is removed.
        Prefs::instance().close();
        fs::remove_all(folder_);
    }
    std::string write(const std::string& name, const std::string& text) {
        // Binary mode keeps the bytes exactly as given, which the size check on the preferences
        // file relies on. The temporary stream closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return (folder_ / name).string();
    }
    // The one line of the LoadError that `read` throws; "" when none.
    template <class Read>
    static std::string refusal(Read read) {
        // Only a LoadError counts as a refusal; any other exception leaves this function and fails
        // the test.
        try {
            read();
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }
    fs::path folder_;
};

TEST_F(BadInput, NestingFarPastTheCapIsRefusedBeforeAnythingRecurses) {
    const std::string deepScene = R"({"scene": "Deep", "objects": [{"name": "A", "note": )" + nested(kVeryDeep) + "}]}";
    // The text before the nested part is 52 characters long and leaves three levels open. Level
    // 257, the first past the cap, is therefore the 254th bracket, at column 52 + 254 = 306.
    EXPECT_EQ(refusal([&] { SceneLoader::loadText(deepScene, "deep.scene.json"); }),
              "deep.scene.json: 1:306: nested deeper than 256 levels");

    const std::string scenario = write("deep.json", R"({"steps": [{"frames": 1, "x": )" + nested(kVeryDeep, "{\"a\":", "}") + "}]}");
    EXPECT_NE(refusal([&] { readScenario(scenario); }).find("deep.json: 1:"), std::string::npos);

    const std::string list = write("build.json", nested(kVeryDeep));
    // Here the brackets start the file, so level 257 is at column 257.
    EXPECT_EQ(refusal([&] { loadBuildList(list); }), list + ": 1:257: nested deeper than 256 levels");

    // Children nested in the file, each level an object: the cap counts objects too.
    std::string children = R"({"scene": "Deep", "objects": [)";
    // Each child adds two levels, its object and its children list, so 300 of them reach 600 and
    // pass the cap.
    for (int i = 0; i < 300; ++i) children += R"({"name": "N", "children": [)";
    for (int i = 0; i < 300; ++i) children += "]}";
    children += "]}";
    EXPECT_NE(refusal([&] { SceneLoader::loadText(children, "children.scene.json"); }).find("nested deeper than 256"),
              std::string::npos);
}

// A hundred children make 200 levels, plus the scene object and its objects list: 202, within the
// cap of 256.
TEST_F(BadInput, DepthWithinTheCapStillLoads) {
    std::string scene = R"({"scene": "Deep", "objects": [)";
    for (int i = 0; i < 100; ++i) scene += R"({"name": "N", "children": [)";
    for (int i = 0; i < 100; ++i) scene += "]}";
    scene += "]}";
    EXPECT_NO_THROW(SceneLoader::loadText(scene, "fine.scene.json"));
}

TEST_F(BadInput, TheTextCheckSeesOnlyStructure) {
    struct Case {
        std::string text;
        bool refused;
    };
    const std::vector<Case> cases = {
        {R"(["[[[[[[", "\"[[[["])", false},           // brackets in strings do not nest
        {nested(256), false},                           // the cap itself is allowed
        {nested(257), true},
        {"[1e308, -1.7e308, 1e-400]", false},           // underflow is only a small number
        {"[1e309]", true},
        {"[-1e309]", true},
        {"[1" + std::string(400, '0') + "]", true},     // a whole number past double range
    };
    // The check returns a value only when it refuses the text. The failure message is cut to 40
    // characters because some cases run to hundreds.
    for (const Case& c : cases) EXPECT_EQ(checkJsonText(c.text).has_value(), c.refused) << c.text.substr(0, 40);
}

TEST_F(BadInput, NumbersBeyondDoubleRangeNameTheirFileAndPlace) {
    // Line and column count from 1 and point at the number's first character, here the 14th of the
    // second line.
    EXPECT_EQ(refusal([&] { SceneLoader::loadText("{\"scene\": \"S\",\n \"objects\": [1e309]}", "far.scene.json"); }),
              "far.scene.json: 2:14: number 1e309 is beyond the range of a double");
    const std::string list = write("far-build.json", "[\"scenes/menu.scene.json\", 2e999]");
    EXPECT_EQ(refusal([&] { loadBuildList(list); }), list + ": 1:28: number 2e999 is beyond the range of a double");
    // A float field beyond float's range (but inside double's) is refused, not converted.
    EXPECT_EQ(refusal([&] {
                  SceneLoader::loadText(R"({"scene": "S", "objects": [{"name": "A", "position": [1e39, 0, 0]}]})", "f.json");
              }),
              "f.json: /objects/0/position: expected 3 numbers");
}

TEST_F(BadInput, TheErrorLineStaysOneLineWhole) {
    // The length 12 is given because the text contains a NUL, at which a plain C string would end.
    // In the message a newline, a NUL and an escape character all become visible escapes, so it
    // stays on one line and nothing after the NUL is lost.
    const std::string line = LoadError(std::string("a\nb.json"), "/x", std::string("name \"c\0d\" \x1b", 12)).what();
    EXPECT_EQ(line, "a\\nb.json: /x: name \"c\\u0000d\" \\u001b");
    EXPECT_EQ(refusal([&] {
                  // The JSON parser turns the escape into a real NUL inside the name, and the
                  // message has to turn it back.
                  SceneLoader::loadText(R"({"scene": "S", "objects": [{"instance": "Cut\u0000Short"}]})", "s.json");
              }),
              "s.json: /objects/0/instance: unknown template \"Cut\\u0000Short\"");
}

TEST_F(BadInput, FilesThatAreNotRegularAreNeverRead) {
    // Reading /dev/zero would never reach an end, and /dev/stdin could wait for input, so the kind
    // of file has to be checked before any read.
    for (const char* device : {"/dev/zero", "/dev/stdin"})
        EXPECT_EQ(refusal([&] { loadBuildList(device); }), std::string(device) + ": /: not a regular file");
    // The include names a folder, which is refused in the same way as a device.
    const std::string scene = R"({"scene": "S", "include": ["./"], "objects": []})";
    EXPECT_NE(refusal([&] { SceneLoader::loadText(scene, write("inc.scene.json", scene)); }).find("is not a regular file"),
              std::string::npos);
}

// Broken preferences must not stop the program: open does not throw, reads give the caller's
// default, and new values can be saved.
TEST_F(BadInput, ABrokenPreferencesFileNestedDeepIsKeptAsideNotCrashedOn) {
    write("prefs.json", nested(kVeryDeep, "{\"a\":", "}"));
    Prefs::instance().open(folder_);
    EXPECT_EQ(Prefs::instance().getInt("level", 7), 7);
    Prefs::instance().setInt("level", 3);
    Prefs::instance().save();
    EXPECT_TRUE(fs::exists(folder_ / "prefs.json.bad"));
    // Each level is five characters of opening and one of closing, so a size of six times the
    // depth means that the old file was kept whole.
    EXPECT_EQ(fs::file_size(folder_ / "prefs.json.bad"), std::uintmax_t(kVeryDeep) * 6);
}

// Most significant byte first, the order PNG uses for its numbers.
std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

TEST_F(BadInput, AbsurdImageSizesAreRefusedBeforeThePixels) {
    // A PNG signature and an IHDR claiming the size given, then nothing.
    auto png = [](std::uint32_t w, std::uint32_t h) {
        // The lengths are passed because the header's last bytes include zeros, which would
        // otherwise end the string early. The 13 is the size of the IHDR data: 4 + 4 for width and
        // height, and 5 more.
        return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5) +
               be32(0);
    };
    // Covers an empty image, one absurd side, and two sides whose product of 2^60 pixels no longer
    // fits in 32 bits.
    for (auto [w, h] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 0}, {0xffffffffu, 16}, {1u << 30, 1u << 30}}) {
        Image image;
        std::string error;
        EXPECT_FALSE(readImage(write("bad.png", png(w, h)), image, error)) << w << " x " << h;
        // An empty buffer shows that nothing was left allocated on the strength of the claimed
        // size.
        EXPECT_TRUE(image.rgba.empty());
        EXPECT_NE(error.find("bad.png"), std::string::npos) << error;
    }
}

}  // namespace
