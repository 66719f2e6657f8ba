/*
 * Checks the preferences store through its public calls and through the prefs.json it leaves in a
 * folder. Most tests follow one path: open a temporary folder, set values, save or close, then
 * open again and compare both the values and their kinds. Others put a broken file or an unusable
 * path in the way and count the lines in the process-wide log, which the fixture clears before and
 * after each test because those counts depend on it. The last test needs no fixture: it changes
 * environment variables for one scope at a time to see which default folder results.
 */
#include "platform/base/Prefs.h"

#include "platform/base/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder and an empty log. The folder starts without a prefs.json, so a
// test that wants one writes it by hand or through a save.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/thicket-prefs-test-XXXXXX";
        // A fatal failure here also skips the test body, which would otherwise run with an empty
        // folder path.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        Log::instance().clear();
    }

    void TearDown() override
    {
        // Errors are swallowed because some tests remove parts of the folder themselves, and a
        // teardown should not throw.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        Log::instance().clear();
    }

    fs::path file() const { return folder / "prefs.json"; }

    void writeFile(const std::string& contents) const
    {
        // Opening for output truncates, so each call replaces the whole file. The stream closes on
        // return, which puts the contents on disk before the store opens them.
        std::ofstream out(file(), std::ios::binary);
        out << contents;
    }

    std::string readFile() const
    {
        std::ifstream in(file(), std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        return contents.str();
    }

    // The order comes from the directory iterator and is unspecified, so a comparison with a fixed
    // list is dependable only for a single entry.
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    static const std::vector<std::string>& logLines() { return Log::instance().lines(); }

    fs::path folder;
};

// Keys that need care on the way through JSON: dots, spaces, quotes, a newline and a two-byte
// UTF-8 letter. Each must come back as the same flat key.
const std::vector<std::string> awkwardKeys = {"SliderSfx", "Demo.LS.JungleTerrain1", "with space", "", "\"quoted\"\n",
                                              "\xC3\xBCnicode"};

TEST_F(PrefsTest, ValuesAndTheirKindsSurviveReopening)
{
    // These floats need exact storage: fractions without a finite binary form, negative zero, the
    // largest float and the smallest denormal. A decimal text with too few digits would fail the
    // equality check below.
    const std::vector<float> floats = {0.1f,
                                       1.0f / 3.0f,
                                       -0.0f,
                                       12345678.0f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(),
                                       -2.5e-20f};
    {
        Prefs prefs;
        prefs.open(folder);
        for (std::size_t i = 0; i < awkwardKeys.size(); ++i)
            prefs.setString(awkwardKeys[i], "text " + std::to_string(i));
        for (std::size_t i = 0; i < floats.size(); ++i)
            prefs.setFloat("float " + std::to_string(i), floats[i]);
        prefs.setInt("whole", -7);
        prefs.setInt("largest", std::numeric_limits<int>::max());
        prefs.setString("looks like a number", "1");
        // No save comes before this close, so the test also relies on close writing pending
        // changes.
        prefs.close();
    }
    Prefs reopened;
    reopened.open(folder);
    EXPECT_FALSE(reopened.dirty());
    for (std::size_t i = 0; i < awkwardKeys.size(); ++i) {
        EXPECT_EQ(reopened.kind(awkwardKeys[i]), Prefs::Kind::Text) << awkwardKeys[i];
        EXPECT_EQ(reopened.getString(awkwardKeys[i]), "text " + std::to_string(i));
    }
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const std::string key = "float " + std::to_string(i);
        EXPECT_EQ(reopened.kind(key), Prefs::Kind::Float) << key;
        // The fallback 99 is not among the stored floats, so a lost value cannot pass for a stored
        // one.
        const float back = reopened.getFloat(key, 99.0f);
        EXPECT_EQ(back, floats[i]) << key;
        // Negative zero compares equal to zero, so a lost sign shows only through signbit.
        EXPECT_EQ(std::signbit(back), std::signbit(floats[i])) << key;
    }
    EXPECT_EQ(reopened.kind("whole"), Prefs::Kind::Whole);
    EXPECT_EQ(reopened.getInt("whole"), -7);
    EXPECT_EQ(reopened.getInt("largest"), std::numeric_limits<int>::max());
    EXPECT_EQ(reopened.kind("looks like a number"), Prefs::Kind::Text);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(PrefsTest, TheFileKeepsTheKindOfEachValueAndShortFloats)
{
    Prefs prefs;
    prefs.open(folder);
    prefs.setString("name", "x");
    prefs.setInt("count", 3);
    prefs.setFloat("volume", 0.1f);
    prefs.save();

    const std::string text = readFile();
    const auto document = nlohmann::json::parse(text);
    EXPECT_EQ(document.at("version"), 1);
    // The kind is stored as the name of the single member around the value, which is how a text
    // "3" and a whole 3 stay apart in the file.
    EXPECT_EQ(document.at("values").at("name"), nlohmann::json({{"text", "x"}}));
    EXPECT_EQ(document.at("values").at("count"), nlohmann::json({{"whole", 3}}));
    EXPECT_TRUE(document.at("values").at("volume").at("float").is_number_float());
    EXPECT_NE(text.find("0.1"), std::string::npos);
    // 0.1f widened to double is 0.10000000149..., so this text would appear if the float were
    // written with a double's digits.
    EXPECT_EQ(text.find("0.100000001"), std::string::npos) << text;
}

enum class Read { Text, Whole, Float };

struct MismatchCase {
    Prefs::Kind stored;
    Read read;
};

// Kinds are never converted. A text "3" read as an int gives the fallback, and so does a whole 3
// read as a float.
TEST_F(PrefsTest, ReadingAnotherKindOrAnAbsentKeyGivesTheFallback)
{
    // All six mismatched pairs of stored and read kinds, then the three reads of a key that was
    // never set.
    const std::vector<MismatchCase> cases = {
        {Prefs::Kind::Text, Read::Whole},  {Prefs::Kind::Text, Read::Float},  {Prefs::Kind::Whole, Read::Text},
        {Prefs::Kind::Whole, Read::Float}, {Prefs::Kind::Float, Read::Text},  {Prefs::Kind::Float, Read::Whole},
        {Prefs::Kind::None, Read::Text},   {Prefs::Kind::None, Read::Whole},  {Prefs::Kind::None, Read::Float},
    };
    for (const auto& c : cases) {
        // This store is never opened, so setting and reading have to work in memory alone.
        Prefs prefs;
        if (c.stored == Prefs::Kind::Text)
            prefs.setString("key", "3");
        if (c.stored == Prefs::Kind::Whole)
            prefs.setInt("key", 3);
        if (c.stored == Prefs::Kind::Float)
            prefs.setFloat("key", 3.0f);
        EXPECT_EQ(prefs.kind("key"), c.stored);
        // Each kind is read twice: without a fallback it gives its own empty or zero value, with
        // one it gives exactly what was passed.
        switch (c.read) {
        case Read::Text:
            EXPECT_EQ(prefs.getString("key"), "");
            EXPECT_EQ(prefs.getString("key", "fallback"), "fallback");
            break;
        case Read::Whole:
            EXPECT_EQ(prefs.getInt("key"), 0);
            EXPECT_EQ(prefs.getInt("key", -1), -1);
            break;
        case Read::Float:
            EXPECT_EQ(prefs.getFloat("key"), 0.0f);
            EXPECT_EQ(prefs.getFloat("key", 0.5f), 0.5f);
            break;
        }
    }
}

TEST_F(PrefsTest, ASetReplacesAValueOfAnotherKind)
{
    Prefs prefs;
    prefs.setString("key", "text");
    prefs.setFloat("key", 0.25f);
    EXPECT_EQ(prefs.kind("key"), Prefs::Kind::Float);
    // One key holds one value: the float has pushed the text out, so reading the text gives the
    // fallback.
    EXPECT_EQ(prefs.getString("key", "gone"), "gone");
    EXPECT_EQ(prefs.getFloat("key"), 0.25f);
}

// Pairs the raw contents of a file with a fragment that the error must contain, so the rest of the
// wording may change freely.
struct CorruptCase {
    const char* contents;
    const char* fault; // part of the one error line
};

TEST_F(PrefsTest, ACorruptFileIsReportedOnceAndLeftUntouchedUntilSomethingIsSaved)
{
    // The cases go from text that does not parse, through a wrong outer shape, to single bad
    // entries: a fraction as a whole number, two kinds at once, 3000000000 above the int maximum
    // of 2147483647, and 1e39 above the float maximum of about 3.4e38.
    const std::vector<CorruptCase> cases = {
        {"{\"version\": 1, \"values\": {\"k\": ", "line 1, column"},
        {"", "parse error"},
        {"[1, 2]", "expected a JSON object"},
        {"{\"version\": 2, \"values\": {}}", "\"version\": expected 1"},
        {"{\"values\": {}}", "\"version\": expected 1"},
        {"{\"version\": 1}", "\"values\": expected an object"},
        {"{\"version\": 1, \"values\": {\"ok\": {\"whole\": 1}, \"k\": {\"whole\": 1.5}}}", "\"values\".\"k\""},
        {"{\"version\": 1, \"values\": {\"k\": {\"text\": 1}}}", "\"values\".\"k\""},
        {"{\"version\": 1, \"values\": {\"k\": {\"whole\": 3, \"text\": \"x\"}}}", "\"values\".\"k\""},
        {"{\"version\": 1, \"values\": {\"k\": {\"whole\": 3000000000}}}", "\"values\".\"k\""},
        {"{\"version\": 1, \"values\": {\"k\": {\"float\": 1e39}}}", "\"values\".\"k\""},
        {"{\"version\": 1, \"values\": {\"k\": 5}}", "\"values\".\"k\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents);
        // Clearing in each round makes the counts below belong to one case.
        Log::instance().clear();
        writeFile(c.contents);
        Prefs prefs;
        prefs.open(folder);
        ASSERT_EQ(logLines().size(), 1u);
        const std::string& line = logLines().front();
        // rfind with position 0 can match only at the start, so this is a prefix test and 0 is its
        // success value.
        EXPECT_EQ(line.rfind("error: preferences file \"" + file().string() + "\"", 0), 0u) << line;
        EXPECT_NE(line.find(c.fault), std::string::npos) << line;
        // One case holds a valid "ok" beside a bad "k". A single bad entry discards the whole
        // file, so "ok" must be absent as well.
        EXPECT_FALSE(prefs.has("ok"));
        EXPECT_FALSE(prefs.has("k"));

        prefs.save(); // nothing changed: nothing written
        prefs.close();
        prefs.open(folder); // a restart on the same file stays quiet
        EXPECT_EQ(logLines().size(), 1u);
        EXPECT_EQ(readFile(), c.contents);

        // The first real change allows the broken file to be replaced, and doing so adds no second
        // log line.
        prefs.setInt("k", 4);
        prefs.save();
        EXPECT_EQ(logLines().size(), 1u);
        Prefs reopened;
        reopened.open(folder);
        EXPECT_EQ(reopened.getInt("k"), 4);
        EXPECT_EQ(logLines().size(), 1u);
    }
}

TEST_F(PrefsTest, AFileThatCannotBeReadIsReportedOnce)
{
    // The path exists but cannot be read as a file, which is a different case from a missing file:
    // this one is reported, a missing one is not.
    fs::create_directory(file()); // a folder where the file should be
    Prefs prefs;
    prefs.open(folder);
    prefs.close();
    // The same object meets the same fault again and must not repeat its report.
    prefs.open(folder);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines().front().find(file().string()), std::string::npos);
    EXPECT_FALSE(prefs.dirty());
}

TEST_F(PrefsTest, AMissingFileIsAQuietEmptyStoreThatCreatesNothing)
{
    // Neither level exists. Opening, reading, saving and closing without a change must leave it
    // so.
    const fs::path nested = folder / "not" / "yet";
    Prefs prefs;
    prefs.open(nested);
    EXPECT_FALSE(prefs.has("SliderSfx"));
    EXPECT_EQ(prefs.getString("SliderSfx"), "");
    prefs.save();
    prefs.close();
    EXPECT_TRUE(logLines().empty());
    EXPECT_FALSE(fs::exists(folder / "not"));
}

TEST_F(PrefsTest, SaveCreatesTheFolderAndLeavesNoTemporaryFile)
{
    const fs::path nested = folder / "made" / "here";
    fs::create_directories(nested);
    // A leftover with the temporary file's name must neither block the save nor survive it.
    std::ofstream(nested / "prefs.json.tmp") << "left by a crash";

    Prefs prefs;
    prefs.open(nested);
    prefs.setString("SliderMusic", "0.5");
    prefs.save();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(nested))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});

    // The folder vanishes while the store is open, so the next save has to create both levels
    // again.
    fs::remove_all(folder / "made");
    // The value must differ from the saved one: setting the same text leaves the store clean, and
    // the save would then write nothing.
    prefs.setString("SliderMusic", "0.75");
    prefs.save();
    EXPECT_TRUE(fs::is_regular_file(nested / "prefs.json"));
    EXPECT_FALSE(fs::exists(nested / "prefs.json.tmp"));
    EXPECT_TRUE(logLines().empty());
}

TEST_F(PrefsTest, DirtyOnlyWhenSomethingChanged)
{
    Prefs prefs;
    prefs.open(folder);
    EXPECT_FALSE(prefs.dirty());

    // The function pointer is enough because none of the lambdas captures anything; each gets the
    // store as its argument.
    struct Step {
        const char* what;
        void (*apply)(Prefs&);
        bool dirtyAfter;
    };
    // The steps share one store, so their order matters. Setting "a" to the same text stays clean
    // only because it was saved just before, and setting -0.0f after 0.0f counts as a change
    // although the two compare equal.
    const std::vector<Step> steps = {
        {"set a text", [](Prefs& p) { p.setString("a", "1"); }, true},
        {"save", [](Prefs& p) { p.save(); }, false},
        {"set the same text", [](Prefs& p) { p.setString("a", "1"); }, false},
        {"set the same key as a whole number", [](Prefs& p) { p.setInt("a", 1); }, true},
        {"save", [](Prefs& p) { p.save(); }, false},
        {"set a float", [](Prefs& p) { p.setFloat("f", 0.0f); }, true},
        {"save", [](Prefs& p) { p.save(); }, false},
        {"set the same float", [](Prefs& p) { p.setFloat("f", 0.0f); }, false},
        {"set its negative zero", [](Prefs& p) { p.setFloat("f", -0.0f); }, true},
        {"save", [](Prefs& p) { p.save(); }, false},
        {"remove an absent key", [](Prefs& p) { p.remove("absent"); }, false},
        {"remove a key", [](Prefs& p) { p.remove("a"); }, true},
        {"save", [](Prefs& p) { p.save(); }, false},
        {"clear all", [](Prefs& p) { p.clearAll(); }, true},
        {"save", [](Prefs& p) { p.save(); }, false},
        {"clear an empty store", [](Prefs& p) { p.clearAll(); }, false},
    };
    for (const auto& step : steps) {
        step.apply(prefs);
        EXPECT_EQ(prefs.dirty(), step.dirtyAfter) << "after: " << step.what;
    }
    Prefs reopened;
    reopened.open(folder);
    // The last save came after clearing, so the float written earlier must be gone from the file
    // too.
    EXPECT_FALSE(reopened.has("f"));
}

TEST_F(PrefsTest, RemoveAndClearAllReachTheFile)
{
    Prefs prefs;
    prefs.open(folder);
    prefs.setInt("gone", 1);
    prefs.setInt("kept", 2);
    prefs.save();
    prefs.remove("gone");
    // The removal has not been saved yet; close has to carry it to the file, as it does for the
    // clearing further down.
    prefs.close();

    prefs.open(folder);
    EXPECT_FALSE(prefs.has("gone"));
    EXPECT_EQ(prefs.kind("gone"), Prefs::Kind::None);
    EXPECT_EQ(prefs.getInt("kept"), 2);
    prefs.clearAll();
    prefs.close();

    prefs.open(folder);
    EXPECT_FALSE(prefs.has("kept"));
}

TEST_F(PrefsTest, AFailedWriteIsReportedOnceAndKeepsTheValues)
{
    // A regular file stands where a parent folder is needed, so the store's folder can be neither
    // found nor created.
    writeFile("not a folder");
    const fs::path underAFile = file() / "store";
    Prefs prefs;
    prefs.open(underAFile);
    prefs.setString("SliderSfx", "0.25");
    prefs.save();
    // This second change gives the next save a reason to try again; the repeated failure must stay
    // out of the log.
    prefs.setString("SliderMusic", "0.5");
    prefs.save();

    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines().front().rfind("error: preferences file \"" + (underAFile / "prefs.json").string() + "\"", 0),
              0u)
        << logLines().front();
    // The store stays dirty after a failed write, so the changes still count as unsaved and are
    // not lost from memory.
    EXPECT_TRUE(prefs.dirty());
    EXPECT_EQ(prefs.getString("SliderSfx"), "0.25");
    EXPECT_EQ(prefs.getString("SliderMusic"), "0.5");
}

TEST_F(PrefsTest, ANonFiniteFloatIsRefusedWithOneError)
{
    Prefs prefs;
    prefs.open(folder);
    // A valid value goes in first to show that refusing the NaN leaves the old value in place and
    // does not remove the key.
    prefs.setFloat("volume", 0.5f);
    prefs.setFloat("volume", std::numeric_limits<float>::quiet_NaN());
    prefs.setFloat("other", std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs.getFloat("volume"), 0.5f);
    EXPECT_FALSE(prefs.has("other"));
    // Two refused calls give two lines, one for each, and the first names its key.
    ASSERT_EQ(logLines().size(), 2u);
    EXPECT_NE(logLines()[0].find("\"volume\""), std::string::npos) << logLines()[0];
}

TEST_F(PrefsTest, CloseSavesThenForgetsEverything)
{
    Prefs prefs;
    prefs.open(folder);
    prefs.setInt("LastLevel", 3);
    prefs.close();
    EXPECT_FALSE(prefs.has("LastLevel"));
    EXPECT_FALSE(prefs.dirty());

    prefs.setInt("memory only", 1); // no folder now: nothing reaches a file
    prefs.save();
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"prefs.json"});
    prefs.open(folder);
    EXPECT_EQ(prefs.getInt("LastLevel"), 3);
    // Opening replaces what was in memory, so a value set while no folder was open does not leak
    // into the one opened next.
    EXPECT_FALSE(prefs.has("memory only"));
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value unsets the variable; any other value overwrites the current one.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // The text is copied because the pointer from getenv may no longer be valid after setenv
        // or unsetenv changes the variable.
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty optional means the variable did not exist before, so it is unset again and not set
    // to an empty text.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    // Copying is ruled out because a second object would restore the variable a second time, at a
    // moment of its own.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object. The string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

// A null dataHome stands for an unset variable, as ScopedEnv takes it.
struct FolderCase {
    const char* dataHome;
    const char* home;
    const char* folder;
};

TEST(PrefsFolderTest, DefaultFolderFollowsTheDataHome)
{
    // An absolute data home is used directly with "thicket" appended. A relative one is ignored,
    // so "relative/dir" with home "/home/u" ends at "/home/u/.local/share/thicket".
    const std::vector<FolderCase> cases = {
        {"/data/home", "/home/u", "/data/home/thicket"},
        {nullptr, "/home/u", "/home/u/.local/share/thicket"},
        {"", "/home/u", "/home/u/.local/share/thicket"},
        {"relative/dir", "/home/u", "/home/u/.local/share/thicket"},
    };
    for (const auto& c : cases) {
        // Both variables go back to their earlier values at the end of each round, in reverse
        // order, so no case affects the next.
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Prefs::defaultFolder(), fs::path(c.folder)) << (c.dataHome ? c.dataHome : "(unset)");
    }
}

} // namespace
