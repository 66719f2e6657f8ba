// The checked JSON reader and the build list it reads: every fault names the
// file, the JSON pointer of its place and what was expected.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "platform/core/Assets.h"
#include "platform/core/BuildList.h"
#include "platform/core/JsonReader.h"
#include "platform/core/World.h"
#include "platform/base/Log.h"

namespace fs = std::filesystem;

namespace {

// One read to run against a parsed text. The table's lambdas are generic and this signature hands
// them const references, so a case can inspect the reader and the value but not alter them.
struct ReadCase {
    const char* label;
    const char* text;
    std::function<void(const JsonReader&, const Json&)> read;
    const char* expected;  // e.what(), "" when the read passes
};

TEST(JsonReaderTest, EachReadNamesThePlaceOfItsFault) {
    // The pointer passed to a read is the one its fault prints, and the empty pointer of the whole
    // document prints as "/". The key "b~/" is escaped in the pointer, "~" to "~0" and "/" to
    // "~1", which gives "/b~0~1", while the message quotes it as written. 1e39 fits a double but
    // exceeds the largest float, about 3.4e38, so the float read refuses the list.
    const std::vector<ReadCase> cases = {
        {"text", R"({"a": 1})", [](auto& in, auto& j) { in.text(j["a"], "/a"); }, "f.json: /a: expected a text"},
        {"whole out of range", R"({"n": 40})", [](auto& in, auto& j) { in.whole(j["n"], "/n", 0, 31); },
         "f.json: /n: expected a whole number from 0 to 31"},
        {"whole, not a fraction", R"({"n": 2.5})", [](auto& in, auto& j) { in.whole(j["n"], "/n", 0, 31); },
         "f.json: /n: expected a whole number from 0 to 31"},
        {"list", R"({"l": {}})", [](auto& in, auto& j) { in.list(j["l"], "/l", "a list of files"); },
         "f.json: /l: expected a list of files"},
        {"object", R"([1])", [](auto& in, auto& j) { in.object(j, ""); }, "f.json: /: expected an object"},
        {"unknown key", R"({"a": 1, "b~/": 2})", [](auto& in, auto& j) { in.rejectUnknownKeys(j, "", {"a"}); },
         "f.json: /b~0~1: unknown key \"b~/\""},
        {"missing key", R"({"a": 1})", [](auto& in, auto& j) { in.required(j, "", "b"); },
         "f.json: /: missing key \"b\""},
        {"numbers", R"([1, "x", 3])", [](auto& in, auto& j) { in.numbers(j, "", 3); }, "f.json: /1: expected a number"},
        {"floats overflowing a float", R"([1, 1e39, 3])", [](auto& in, auto& j) { in.floats(j, "/p", 3, "3 numbers"); },
         "f.json: /p: expected 3 numbers"},
        {"seconds", R"(-1)", [](auto& in, auto& j) { in.nonNegativeFloat(j, "/t", "seconds"); },
         "f.json: /t: expected seconds"},
        {"all good", R"({"a": "x", "n": 3})",
         [](auto& in, auto& j) {
             in.rejectUnknownKeys(j, "", {"a", "n"});
             in.text(j["a"], "/a");
             in.whole(j["n"], "/n", 0, 3);
         },
         ""},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        const JsonReader in("f.json");
        // Parsing stays outside the try block, so a LoadError from a malformed case text fails the
        // test by itself instead of being compared with the fault of the read.
        const Json j = in.parse(c.text);
        try {
            c.read(in, j);
            // Reached only when the read returned, so a case that should have thrown fails here
            // because its expected text is not empty.
            EXPECT_STREQ(c.expected, "");
        } catch (const LoadError& e) {
            EXPECT_EQ(e.what(), std::string(c.expected));
        }
    }
}

TEST(JsonReaderTest, ASyntaxErrorNamesLineAndColumn) {
    try {
        JsonReader("f.json").parse("[1,\n 2,, 3]");
        ADD_FAILURE() << "accepted";
    } catch (const LoadError& e) {
        // The second line of the text is " 2,, 3]": a space, the 2, the first comma, then the
        // offending comma in column 4. Lines and columns both count from 1.
        EXPECT_EQ(e.place, "2:4");
        EXPECT_NE(e.fault.find("syntax error"), std::string::npos) << e.fault;
    }
}

TEST(JsonReaderTest, AValueReadGivesItsFaultWithThePointerInsideTheValue) {
    std::string error;
    const auto readFlags = [](const JsonReader& in, const Json& j) {
        // The pointer is built from the key, so a fault under "Open" comes out as "/Open".
        // readValue turns that fault into a false return and a text without a file name.
        for (auto& [key, value] : in.object(j, "").items()) in.flag(value, pointerAt("", key));
    };
    EXPECT_TRUE(JsonReader::readValue(R"({"Open": true})", error, readFlags));
    EXPECT_FALSE(JsonReader::readValue(R"({"Open": 1})", error, readFlags));
    EXPECT_EQ(error, "/Open: expected true or false");
    // error still holds the previous fault at this point, so the check below also shows that a new
    // failure replaces the old text.
    EXPECT_FALSE(JsonReader::readValue("{", error, readFlags));
    EXPECT_EQ(error, "not valid JSON");
}

// Gives each test its own folder on disk with two valid scenes and points the assets folder at it.
// The entries of a build list are paths relative to that folder, while the list itself is passed
// by its full path.
class BuildListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before setAssetsFolder below, or TearDown would restore the temporary
        // folder instead of the earlier one.
        previous = assetsFolder();
        // The process id keeps test processes that run side by side out of each other's files.
        folder = fs::temp_directory_path() / ("thicket-build-list-" + std::to_string(::getpid()));
        fs::create_directories(folder / "scenes");
        write("scenes/a.scene.json", R"({"scene": "A", "buildIndex": 0})");
        write("scenes/b.scene.json", R"({"scene": "B", "buildIndex": 1})");
        setAssetsFolder(folder.string());
    }
    void TearDown() override {
        setAssetsFolder(previous);
        fs::remove_all(folder);
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next line reads it. Opening truncates, so a table can rewrite build.json for
    // each case.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    std::string list() const { return (folder / "build.json").string(); }
    fs::path folder;
    std::string previous;
};

TEST_F(BuildListTest, ScenesLoadInListOrder) {
    // B comes first although its buildIndex is the higher one, so the order can only come from the
    // list.
    write("build.json", R"(["scenes/b.scene.json", "scenes/a.scene.json"])");
    auto scenes = loadBuildList(list());
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]->name(), "B");
    EXPECT_EQ(scenes[1]->name(), "A");
}

TEST_F(BuildListTest, FaultsNameTheListAndThePlace) {
    struct Case {
        const char* text;
        const char* place;
        const char* fault;
    };
    // A fault of the whole document has an empty place, one of an entry has its index, and a
    // syntax error has line and column instead. A missing scene file is still reported against the
    // list that names it.
    const std::vector<Case> cases = {
        {"scenes/a.scene.json\nscenes/b.scene.json\n", "1:1", "syntax error"},
        {R"({"scenes": []})", "", "expected a list of scene files"},
        {R"(["scenes/a.scene.json", 2])", "/1", "expected a scene file"},
        {R"(["scenes/a.scene.json", ""])", "/1", "expected a scene file"},
        {R"(["scenes/missing.scene.json"])", "/0", "no such scene file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write("build.json", c.text);
        try {
            loadBuildList(list());
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file, list());
            EXPECT_EQ(e.place, c.place);
            EXPECT_NE(e.fault.find(c.fault), std::string::npos) << e.fault;
        }
    }
}

// A game names every scene of its list from the file's top level and reads a
// scene only when it is played.
TEST_F(BuildListTest, ScenesAreNamedFromTheirTopLevelAndReadWhenPlayed) {
    // The decoy "scene" sits inside a string that also holds brackets and escaped quotes, ahead of
    // the real name. Counting those brackets as structure would end the nested list too early.
    write("scenes/c.scene.json", R"({"objects": [{"name": "x}]\"{ \"scene\": \"not this\""}], "scene": "C",
        "buildIndex": 2})");
    write("scenes/d.scene.json", R"({"scene": "D\u0021", "buildIndex": 3})");  // an escape: read whole at once
    // The top level is plain, so listing succeeds; the unknown class comes to light only when the
    // whole file is read.
    write("scenes/e.scene.json", R"({"scene": "E", "buildIndex": 4, "objects": [{"components": [{"class": "NoSuchClass"}]}]})");
    write("build.json", R"(["scenes/c.scene.json", "scenes/d.scene.json", "scenes/e.scene.json"])");
    const std::vector<BuildListEntry> entries = listBuildScenes(list());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "C");
    EXPECT_EQ(entries[0].buildIndex, 2);
    EXPECT_FALSE(entries[0].scene);
    ASSERT_TRUE(entries[1].scene);
    EXPECT_EQ(entries[1].name, "D!");
    EXPECT_EQ(entries[1].buildIndex, 3);
    EXPECT_FALSE(entries[2].scene);  // its fault is found when it is played

    World& world = World::get();
    world.clearBuildScenes();
    // An entry that was read whole brings its scene along; the others register only file, name and
    // index, and are read at the first buildScene call that asks for them.
    for (const BuildListEntry& e : entries) {
        if (e.scene) world.addBuildScene(e.scene);
        else world.addBuildScene(e.file, e.name, e.buildIndex);
    }
    const SceneDefinition* c = world.buildScene(2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "C");
    // Lookup by name must give the same pointer as lookup by index, so both share one definition.
    EXPECT_EQ(world.buildScene("C"), c);  // read once
    EXPECT_EQ(world.buildScene("D!"), entries[1].scene.get());
    // Emptied so that the count below covers just the next two lookups. The second one asks by
    // index and must stay silent, so a failed read is remembered for the scene and not per key.
    Log::instance().clear();
    EXPECT_EQ(world.buildScene("E"), nullptr);
    EXPECT_EQ(world.buildScene(4), nullptr);
    ASSERT_EQ(Log::instance().lines().size(), 1u);  // refused and said once
    EXPECT_NE(Log::instance().lines()[0].find("e.scene.json"), std::string::npos) << Log::instance().lines()[0];
    world.clearBuildScenes();
}

TEST(SceneHeader, OnlyAPlainTopLevelIsSkimmed) {
    struct Case {
        const char* text;
        bool read;
        const char* name;
        int buildIndex;
    };
    // Braces inside strings, as in {"{": "}"}, must not count as nesting, and names inside nested
    // objects are ignored. 99999999999 does not fit a 32-bit int and is refused rather than cut
    // down.
    const std::vector<Case> cases = {
        {R"({"scene": "A"})", true, "A", 0},
        {R"(  {"objects": [{"scene": "B", "buildIndex": 9}], "buildIndex": -1, "scene": "A"}  )", true, "A", -1},
        {R"({"include": ["x"], "templates": {"{": "}"}, "scene": "A", "buildIndex": 12})", true, "A", 12},
        {R"({"buildIndex": 1})", false, "", 0},               // no name
        {R"({"scene": "A", "scene": "B"})", false, "", 0},    // named twice
        {R"({"scene": 5})", false, "", 0},
        {R"({"scene": "A", "buildIndex": 1.5})", false, "", 0},
        {R"({"scene": "A", "buildIndex": 99999999999})", false, "", 0},
        {R"(["scene", "A"])", false, "", 0},
        {R"({"scene": "A"} trailing)", false, "", 0},
        {R"({"scene": "A", "objects": [)", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string name;
        int buildIndex = 0;
        // The outputs are compared only after an accepted header; for a refused one this test
        // expects nothing of name and buildIndex.
        ASSERT_EQ(skimSceneHeader(c.text, name, buildIndex), c.read);
        if (!c.read) continue;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(buildIndex, c.buildIndex);
    }
}

}  // namespace
