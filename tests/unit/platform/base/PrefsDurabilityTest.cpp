// The preferences store under crashes and company: a save killed at any
// moment leaves a complete file, two processes on one folder lose nothing,
// and a file that cannot be read is kept before it is replaced.
#include "platform/base/Prefs.h"

#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each round fills the payload with this many copies of one letter, so a file that was cut short
// or mixed from two rounds shows up as a wrong length or letter.
constexpr int kPayloadSize = 20000;

class PrefsDurabilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/thicket-prefs-durability-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        Log::instance().clear();
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed cleanup from throwing out of the teardown.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        Log::instance().clear();
    }

    std::string read(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Each round writes a payload of one letter and the round that chose it.
    static void saveRound(Prefs& prefs, int round)
    {
        prefs.setString("payload", std::string(kPayloadSize, char('a' + round % 26)));
        prefs.setInt("round", round);
        prefs.save();
    }

    fs::path folder;
};

TEST_F(PrefsDurabilityTest, ASaveKilledAtAnyMomentLeavesACompleteOldOrNewFile)
{
    {
        // Round 0 is on disk before the first kill, so even a child that dies before its first
        // save leaves a complete file to find.
        Prefs first;
        first.open(folder);
        saveRound(first, 0);
    }
    std::mt19937 pick(7);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    for (int kill = 0; kill < 40; ++kill) {
        // The child saves without end and never returns to the test framework; only the signal
        // stops it.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Prefs prefs;
            prefs.open(folder);
            for (int round = 1;; ++round)
                saveRound(prefs, round);
        }
        usleep(useconds_t(delayMicroseconds(pick)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting here makes sure the child is gone before the file is opened, and leaves no
        // zombie behind.
        waitpid(child, &status, 0);

        Prefs after;
        after.open(folder);
        ASSERT_TRUE(Log::instance().lines().empty()) << "kill " << kill << ": " << Log::instance().lines().front();
        const int round = after.getInt("round", -1);
        ASSERT_GE(round, 0) << "kill " << kill;
        // The stored round predicts the letter: round 27 gives 27 % 26 = 1, so 'b'. A payload from
        // another round than the number beside it fails here.
        EXPECT_EQ(after.getString("payload"), std::string(kPayloadSize, char('a' + round % 26))) << "kill " << kill;
    }
}

TEST_F(PrefsDurabilityTest, TwoProcessesOnOneFolderKeepEachOthersValues)
{
    constexpr int kKeysEach = 40;
    // Every save follows one new key, so the two processes can interleave 40 saves each. A save
    // that wrote only its own memory would drop keys the other process had stored meanwhile.
    auto writer = [&](const std::string& prefix) {
        Prefs prefs;
        prefs.open(folder);
        for (int i = 0; i < kKeysEach; ++i) {
            prefs.setInt(prefix + std::to_string(i), i);
            prefs.save();
        }
        // _Exit skips destructors and the test framework's own shutdown, so only the explicit
        // saves count. The exit status tells the parent whether this child's log stayed empty.
        std::_Exit(Log::instance().lines().empty() ? 0 : 1);
    };
    pid_t a = fork();
    ASSERT_GE(a, 0);
    if (a == 0)
        writer("a");
    pid_t b = fork();
    ASSERT_GE(b, 0);
    if (b == 0)
        writer("b");
    for (pid_t child : {a, b}) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    Prefs both;
    both.open(folder);
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < kKeysEach; ++i)
            EXPECT_EQ(both.getInt(prefix + std::to_string(i), -1), i) << prefix << i;
    // Whatever helper files the saves use must be gone once both writers have finished.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename(), "prefs.json");
}

TEST_F(PrefsDurabilityTest, AFileThatCannotBeReadIsKeptAsBadWhenTheFirstSaveReplacesIt)
{
    const std::string broken = "{\"version\": 1, \"values\": {\"LastLevel\": ";
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before open reads it.
    std::ofstream(folder / "prefs.json") << broken;
    Prefs prefs;
    prefs.open(folder);
    ASSERT_EQ(Log::instance().lines().size(), 1u);
    EXPECT_NE(Log::instance().lines().front().find("prefs.json.bad"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "prefs.json.bad")); // nothing is touched before a save

    prefs.setInt("LastLevel", 3);
    prefs.save();
    EXPECT_EQ(read(folder / "prefs.json.bad"), broken);
    Prefs reopened;
    reopened.open(folder);
    EXPECT_EQ(reopened.getInt("LastLevel"), 3);
    // Neither the replacing save nor the reopening adds to the one line from the first open.
    EXPECT_EQ(Log::instance().lines().size(), 1u);
}

}  // namespace
