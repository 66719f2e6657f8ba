// The scene-flow service: its configuration files, the stored level progress
// and what moving on from a level records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/services/LevelProgress.h"
#include "platform/base/Log.h"
#include "platform/base/Prefs.h"
#include "platform/services/SceneConfiguration.h"
#include "platform/services/SceneFlow.h"

namespace fs = std::filesystem;

namespace {

// Checks configuration parsing, the stored progress and level changes through the World, Log and
// Prefs singletons, which every test shares. The fixture therefore resets them around each test
// and keeps the Prefs store in a temporary folder. Tests about moving on first make a scene active
// with play(), then build a flow, call it and read the raw keys back from Prefs, so that key
// spelling and stored numbers are pinned too: 1 is Open, 2 Visited and 3 Done. Creating a flow
// already writes to Prefs, so a test seeds its keys before that.
constexpr const char* kJungle = R"({"name": "Thicket", "groups": [
    {"id": "Jungle", "levels": ["JungleTerrain1", "JungleTerrain2", "JungleTerrain3"]}]})";

// mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a pointer
// to a literal. Its null on failure becomes an empty path, which SetUp checks.
fs::path makeTemporaryFolder() {
    char pattern[] = "/tmp/thicket-sceneflow-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? fs::path(made) : fs::path();
}

// Binary mode keeps the bytes as given, without line-end translation. The folder has to exist
// already, since the stream creates only the file.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A part of one line is enough, so tests need not repeat the whole message.
bool logged(const std::string& text) {
    for (const std::string& line : Log::instance().lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::get().reset();
        Log::instance().clear();
        folder = makeTemporaryFolder();
        // With an empty folder the next line would open a store relative to the working directory.
        // A failure here makes GoogleTest skip the test body, while TearDown still runs.
        ASSERT_FALSE(folder.empty());
        Prefs::instance().open(folder / "store");
    }
    void TearDown() override {
        World::get().reset();
        // Drops the scenes that play() registered, so that the next test starts without them.
        World::get().clearBuildScenes();
        // Closed before the folder goes, because the store lives inside it.
        Prefs::instance().close();
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, so a failed
        // removal cannot fail the test.
        fs::remove_all(folder, ignored);
        Log::instance().clear();
    }

    // The prefix is given by hand here; it equals what LevelProgress::prefixFor makes of the name
    // "Thicket". Each call also opens the first level in Prefs if that is still new.
    static SceneFlow jungleFlow() {
        return SceneFlow(SceneConfiguration::parse(kJungle, "Thicket.json"), LevelProgress("Thicket_"));
    }
    // A scene of that name becomes the active one, so that the flow knows which level is played.
    static void play(const std::string& sceneName, int buildIndex) {
        // The name goes into the JSON text unescaped, so it must contain no quotes or backslashes.
        auto scene = SceneLoader::loadText(
            R"({"scene": ")" + sceneName + R"(", "buildIndex": )" + std::to_string(buildIndex) + R"(, "objects": []})",
            sceneName + ".json");
        // Registering the scene is what lets a later load find it by name, even after another
        // scene was started.
        World::get().addBuildScene(scene);
        World::get().startScene(*scene);
    }
    // -1 is none of the status numbers, so it tells an absent key from a stored status.
    static int stored(const std::string& key) { return Prefs::instance().getInt(key, -1); }
    static std::string storedText(const std::string& key) { return Prefs::instance().getString(key, "(absent)"); }

    fs::path folder;
};

// ---------------------------------------------------------------- configuration files

TEST_F(SceneFlowTest, ConfigurationFaultsNameTheirPlace) {
    // The place is line:column when the text is not valid JSON, and otherwise a slash path from
    // the root with list indices counted from 0. An empty place means the root itself.
    struct Case {
        const char* text;
        const char* place;
        const char* fault;
    };
    // The first text has 25 characters, so the error is found at 1:26, just past its end. In the
    // last case "A" is in both groups, and the second mention is the one reported: group 1, level
    // 0.
    const std::vector<Case> cases = {
        {R"({"name": "T", "groups": [)", "1:26", "syntax error"},
        {R"([])", "", "expected a configuration"},
        {R"({"groups": []})", "", "missing key \"name\""},
        {R"({"name": 3, "groups": []})", "/name", "expected a text"},
        {R"({"name": "T", "groups": [], "colour": 1})", "/colour", "unknown key \"colour\""},
        {R"({"name": "T", "active": "yes", "groups": []})", "/active", "expected true or false"},
        {R"({"name": "T"})", "", "missing key \"groups\""},
        {R"({"name": "T", "groups": {}})", "/groups", "expected a list of groups"},
        {R"({"name": "T", "groups": [{"id": "G"}]})", "/groups/0", "missing key \"levels\""},
        {R"({"name": "T", "groups": [{"id": "G", "levels": ["A", 2]}]})", "/groups/0/levels/1", "expected a text"},
        {R"({"name": "T", "groups": [{"id": "G", "levels": [""]}]})", "/groups/0/levels/0", "empty text"},
        {R"({"name": "T", "groups": [{"id": "G", "levels": ["A"]}, {"id": "H", "levels": ["A"]}]})",
         "/groups/1/levels/0", "listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            SceneConfiguration::parse(c.text, "bad.json");
            // Reached only if parse returned without throwing. It is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file, "bad.json");
            EXPECT_EQ(e.place, c.place);
            // Only a part of the fault is compared, whereas file and place must match exactly.
            EXPECT_NE(e.fault.find(c.fault), std::string::npos) << e.fault;
        }
    }
}

TEST_F(SceneFlowTest, LevelsFollowTheGroupsInOrder) {
    const SceneConfiguration c = SceneConfiguration::parse(
        R"({"name": "T", "groups": [{"id": "A", "levels": ["a1", "a2"]}, {"id": "B", "levels": ["b1"]}]})", "t.json");
    EXPECT_EQ(c.levels(), (std::vector<std::string>{"a1", "a2", "b1"}));
    // Fatal on null, because the next line dereferences the result.
    ASSERT_NE(c.groupOf("b1"), nullptr);
    EXPECT_EQ(c.groupOf("b1")->id, "B");
    // A level that no group lists gives null, not an empty group.
    EXPECT_EQ(c.groupOf("c1"), nullptr);
}

TEST_F(SceneFlowTest, TheActiveConfigurationIsTheMarkedOneOrTheOnlyOne) {
    constexpr const char* kPlain = R"({"name": "Plain", "groups": []})";
    constexpr const char* kActive = R"({"name": "Chosen", "active": true, "groups": []})";
    struct File {
        const char* name;
        const char* text;
    };
    // Each case sets exactly one of expectedName and expectedError, and expectedName decides which
    // branch below checks it.
    struct Case {
        const char* label;
        std::vector<File> files;
        const char* expectedName;  // null: none can be used
        const char* expectedError;
    };
    // A broken file spoils the choice even beside a valid marked one, and files without the .json
    // ending do not count even if their text would be valid.
    const std::vector<Case> cases = {
        {"the only file", {{"a.json", kPlain}}, "Plain", nullptr},
        {"the marked one", {{"a.json", kPlain}, {"b.json", kActive}}, "Chosen", nullptr},
        {"none marked among several", {{"a.json", kPlain}, {"b.json", kPlain}}, nullptr, "marked \"active\""},
        {"two marked", {{"a.json", kActive}, {"b.json", kActive}}, nullptr, "a second active configuration"},
        {"a broken file", {{"a.json", kActive}, {"b.json", "{"}}, nullptr, "b.json: 1:2: syntax error"},
        {"no file", {}, nullptr, "no scene configuration (*.json)"},
        {"other files only", {{"notes.txt", kActive}}, nullptr, "no scene configuration (*.json)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both branches below count log lines, so those of the previous case must go first.
        Log::instance().clear();
        const fs::path config = folder / "config";
        // Files left from the previous case would be read as well: "no file" would still find the
        // a.json of "a broken file".
        fs::remove_all(config);
        fs::create_directories(config);
        for (const File& f : c.files) writeFile(config / f.name, f.text);
        std::optional<SceneConfiguration> active = SceneConfiguration::loadActive(config);
        if (c.expectedName) {
            ASSERT_TRUE(active.has_value());
            EXPECT_EQ(active->name, c.expectedName);
            EXPECT_TRUE(Log::instance().lines().empty());
        } else {
            EXPECT_FALSE(active.has_value());
            // Each refusal logs exactly one line. The check is fatal because front() below needs a
            // line to exist.
            ASSERT_EQ(Log::instance().lines().size(), 1u);
            EXPECT_TRUE(logged(c.expectedError)) << Log::instance().lines().front();
        }
    }
}

TEST_F(SceneFlowTest, AMissingFolderGivesAFlowWithoutLevels) {
    // The folder is never created. The caller still gets a usable flow instead of null, one with
    // no levels and, as its configuration has no name, an empty key prefix.
    std::unique_ptr<SceneFlow> flow = SceneFlow::fromConfigurationFolder(folder / "nowhere");
    EXPECT_TRUE(flow->levels().empty());
    EXPECT_EQ(flow->progress().keyPrefix(), "");
    EXPECT_EQ(flow->recordNextLevel(), "");
    EXPECT_TRUE(logged("no scene configuration folder here"));
}

// The stored keys bind saved games: "Thicket_LS.JungleTerrain1" and so on.
TEST_F(SceneFlowTest, TheShippedConfigurationListsTheSixLevels) {
    std::unique_ptr<SceneFlow> flow =
        SceneFlow::fromConfigurationFolder(fs::path(THICKET_SOURCE_DIR) / "assets" / "DemoConfig");
    // The key prefix is made from this name, so changing it in the configuration would change
    // every progress key.
    EXPECT_EQ(flow->configuration().name, "Thicket");
    EXPECT_EQ(flow->levels(), (std::vector<std::string>{"JungleTerrain1", "JungleTerrain2", "JungleTerrain3",
                                                         "JungleTerrain4", "JungleTerrain5", "JungleTerrain6"}));
    EXPECT_EQ(flow->progress().levelKey("JungleTerrain1"), "Thicket_LS.JungleTerrain1");
    EXPECT_TRUE(Log::instance().lines().empty());
}

// ---------------------------------------------------------------- stored progress

TEST_F(SceneFlowTest, ProgressKeysCarryTheConfigurationName) {
    EXPECT_EQ(LevelProgress::prefixFor("Thicket"), "Thicket_");
    // The underscore is added only after a name; an empty one gives bare keys.
    EXPECT_EQ(LevelProgress::prefixFor(""), "");
    LevelProgress progress("Thicket_");
    progress.setLevelStatus("JungleTerrain2", LevelStatus::Visited);
    progress.setGroupStatus("Jungle", LevelStatus::Done);
    progress.setLastLevel("JungleTerrain1");
    progress.setCurrentLevel("JungleTerrain2");
    // Read straight from Prefs, because a round trip through LevelProgress would not notice a
    // changed key or number.
    EXPECT_EQ(stored("Thicket_LS.JungleTerrain2"), 2);
    EXPECT_EQ(stored("Thicket_GS.Jungle"), 3);
    EXPECT_EQ(storedText("Thicket_LastLevel"), "JungleTerrain1");
    EXPECT_EQ(storedText("Thicket_CurrentLevel"), "JungleTerrain2");
}

TEST_F(SceneFlowTest, AbsentOrForeignStatusesReadAsNew) {
    Prefs::instance().setInt("Thicket_LS.Seven", 7);
    Prefs::instance().setInt("Thicket_LS.Negative", -1);
    // As a number 2 would mean Visited, but the same value stored as text does not count.
    Prefs::instance().setString("Thicket_LS.Text", "2");
    // The counterpart to the others: a valid number is read as it is, so New is not simply the
    // answer to everything.
    Prefs::instance().setInt("Thicket_LS.Open", 1);
    LevelProgress progress("Thicket_");
    EXPECT_EQ(progress.levelStatus("Absent"), LevelStatus::New);
    EXPECT_EQ(progress.levelStatus("Seven"), LevelStatus::New);
    EXPECT_EQ(progress.levelStatus("Negative"), LevelStatus::New);
    EXPECT_EQ(progress.levelStatus("Text"), LevelStatus::New);
    EXPECT_EQ(progress.levelStatus("Open"), LevelStatus::Open);
}

// ---------------------------------------------------------------- moving on

TEST_F(SceneFlowTest, CreationOpensTheFirstLevelOnlyWhileItIsNew) {
    // The returned flow is dropped at once; creating it is enough to store Open for the first
    // level.
    jungleFlow();
    EXPECT_EQ(stored("Thicket_LS.JungleTerrain1"), 1);
    // A finished level must survive the next creation, or each start of the game would set it back
    // to Open.
    Prefs::instance().setInt("Thicket_LS.JungleTerrain1", 3);
    jungleFlow();
    EXPECT_EQ(stored("Thicket_LS.JungleTerrain1"), 3);
}

TEST_F(SceneFlowTest, MovingOnRecordsThisLevelDoneAndTheNextVisited) {
    struct Case {
        const char* label;
        const char* playing;
        int nextStoredBefore;  // -1: absent
        const char* expectedNext;
        int expectedNextStatus;
    };
    const std::vector<Case> cases = {
        {"first to second", "JungleTerrain1", -1, "JungleTerrain2", 2},
        {"a done level stays done", "JungleTerrain1", 3, "JungleTerrain2", 3},
        {"an open level becomes visited", "JungleTerrain2", 1, "JungleTerrain3", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The first case leaves JungleTerrain1 at 3 and JungleTerrain2 at 2, which would spoil the
        // next one. This has to come before the seeding and before the flow is created.
        Prefs::instance().clearAll();
        if (c.nextStoredBefore >= 0) Prefs::instance().setInt(std::string("Thicket_LS.") + c.expectedNext, c.nextStoredBefore);
        play(c.playing, 2);
        SceneFlow flow = jungleFlow();
        EXPECT_EQ(flow.recordNextLevel(), c.expectedNext);
        EXPECT_EQ(stored(std::string("Thicket_LS.") + c.playing), 3);
        EXPECT_EQ(stored(std::string("Thicket_LS.") + c.expectedNext), c.expectedNextStatus);
        EXPECT_EQ(storedText("Thicket_LastLevel"), c.playing);
        EXPECT_EQ(storedText("Thicket_CurrentLevel"), c.expectedNext);
        // The group stays Visited while a level is unfinished: in the second case levels 1 and 2
        // are both at 3, but JungleTerrain3 is not.
        EXPECT_EQ(stored("Thicket_GS.Jungle"), 2);
    }
}

TEST_F(SceneFlowTest, TheLastLevelHasNoNextAndFinishesItsGroup) {
    // With the first two levels already done, finishing the third completes the group. Creating
    // the flow leaves the 3 of the first level alone.
    Prefs::instance().setInt("Thicket_LS.JungleTerrain1", 3);
    Prefs::instance().setInt("Thicket_LS.JungleTerrain2", 3);
    play("JungleTerrain3", 4);
    SceneFlow flow = jungleFlow();
    // An empty name means there is no next level, yet the level just played and its group are
    // still recorded.
    EXPECT_EQ(flow.recordNextLevel(), "");
    EXPECT_EQ(stored("Thicket_LS.JungleTerrain3"), 3);
    EXPECT_EQ(stored("Thicket_GS.Jungle"), 3);
}

TEST_F(SceneFlowTest, OutsideTheLevelsTheStoredCurrentLevelCounts) {
    play("Main Menu", 1);
    SceneFlow flow = jungleFlow();
    EXPECT_EQ(flow.recordNextLevel(), "");
    // With neither a listed scene nor a stored current level there is nothing to move on from, so
    // no level is marked.
    EXPECT_EQ(stored("Thicket_LS.JungleTerrain2"), -1);

    // Stored after the flow was created and still seen by it, so the key is read at the call and
    // not kept from creation. The active scene remains "Main Menu".
    Prefs::instance().setString("Thicket_CurrentLevel", "JungleTerrain2");
    EXPECT_EQ(flow.currentLevel(), "JungleTerrain2");
    EXPECT_EQ(flow.recordNextLevel(), "JungleTerrain3");
    EXPECT_EQ(stored("Thicket_LS.JungleTerrain2"), 3);
}

TEST_F(SceneFlowTest, LoadNextLevelBringsTheNextLevelUpAtTheFrameEnd) {
    // The order matters: the first call only makes JungleTerrain2 available for loading, the
    // second leaves JungleTerrain1 as the active scene.
    play("JungleTerrain2", 3);
    play("JungleTerrain1", 2);
    SceneFlow flow = jungleFlow();
    EXPECT_TRUE(flow.loadNextLevel());
    // The request alone does not switch scenes; the old one stays active until runFrame() finishes
    // the frame.
    EXPECT_EQ(World::get().sceneName(), "JungleTerrain1");
    World::get().runFrame();
    EXPECT_EQ(World::get().sceneName(), "JungleTerrain2");
    EXPECT_EQ(stored("Thicket_LS.JungleTerrain2"), 2);

    EXPECT_TRUE(flow.loadLevel("JungleTerrain1"));
    World::get().runFrame();
    EXPECT_EQ(World::get().sceneName(), "JungleTerrain1");
    // Going back keeps the 3 recorded on moving on, and the level just left becomes the last
    // level.
    EXPECT_EQ(stored("Thicket_LS.JungleTerrain1"), 3);
    EXPECT_EQ(storedText("Thicket_LastLevel"), "JungleTerrain2");
    // This name is neither in the configuration nor among the registered scenes.
    EXPECT_FALSE(flow.loadLevel("Elsewhere"));
}

}  // namespace
