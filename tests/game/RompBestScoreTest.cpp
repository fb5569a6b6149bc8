// The best score's file: what counts as a score, what a broken file does (no score, one line
// on stderr), the data folder's place, and a save killed at any moment leaving a whole file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "game/RompBestScore.h"
#include "platform/Files.h"
#include "support/FileBytes.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;

int lineCount(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// Points XDG_DATA_HOME at a fresh folder for one test and puts the old value back after it.
class BestScoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        home_ = testing_support::makeTempDir("best");
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
    }
    void TearDown() override {
        if (hadOld_) setenv("XDG_DATA_HOME", old_.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        fs::permissions(home_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(home_, ec);
    }
    std::string file() const { return home_ + "/mimosa-rush/best.txt"; }
    std::string home_;

private:
    bool hadOld_ = false;
    std::string old_;
};

TEST(BestScoreParse, OnlyAWholeCountOfTheDeckIsAScore) {
    struct Case {
        const char* text;
        int value;  // -1: no score
    } cases[] = {
        {"0", 0},   {"7\n", 7},   {"72", 72},   {"73", -1},  {"", -1},      {"\n", -1},   {"-1", -1},
        {"1 2", -1}, {" 5", -1},  {"5\n\n", -1}, {"05", 5},  {"999", -1},   {"abc", -1},  {"4\r\n", -1},
        {"1e1", -1}, {"+3", -1},
    };
    for (const Case& c : cases) {
        const auto parsed = romp::parseBestScore(c.text);
        if (c.value < 0) {
            EXPECT_FALSE(parsed.has_value()) << '"' << c.text << '"';
        } else {
            ASSERT_TRUE(parsed.has_value()) << '"' << c.text << '"';
            EXPECT_EQ(*parsed, c.value) << '"' << c.text << '"';
        }
    }
}

TEST_F(BestScoreTest, TheFileLivesInXdgDataHomeElseInHomeLocalShare) {
    EXPECT_EQ(romp::bestScorePath(), file());
    // A relative XDG_DATA_HOME is ignored, as the base directory rules say.
    const char* home = std::getenv("HOME");
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    if (home && *home) {
        EXPECT_EQ(romp::bestScorePath(), std::string(home) + "/.local/share/mimosa-rush/best.txt");
    }
    unsetenv("XDG_DATA_HOME");
    if (home && *home) {
        EXPECT_EQ(romp::bestScorePath(), std::string(home) + "/.local/share/mimosa-rush/best.txt");
    }
}

TEST_F(BestScoreTest, SaveThenLoadAndTheFolderIsMadeOnTheWay) {
    ASSERT_FALSE(fs::exists(home_ + "/mimosa-rush"));
    ASSERT_TRUE(romp::saveBestScore(12));
    EXPECT_EQ(testing_support::readFile(file()), "12\n");
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
    testing::internal::CaptureStderr();
    const auto loaded = romp::loadBestScore();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, 12);
    ASSERT_TRUE(romp::saveBestScore(3));
    EXPECT_EQ(romp::loadBestScore(), 3);
}

TEST_F(BestScoreTest, ABrokenFileIsNoScoreWithOneLineNamingIt) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    } cases[] = {
        {"missing", [](const std::string&) {}},
        {"empty", [](const std::string& p) { testing_support::writeFile(p, ""); }},
        {"corrupt", [](const std::string& p) { testing_support::writeFile(p, "\x01\xffgarbage"); }},
        {"too large a number", [](const std::string& p) { testing_support::writeFile(p, "4000000000\n"); }},
        {"long", [](const std::string& p) { testing_support::writeFile(p, std::string(100000, '7')); }},
        {"a folder", [](const std::string& p) { fs::create_directories(p); }},
    };
    for (const Case& c : cases) {
        fs::remove_all(home_ + "/mimosa-rush");
        c.make(file());
        testing::internal::CaptureStderr();
        const auto loaded = romp::loadBestScore();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded.has_value()) << c.what;
        EXPECT_EQ(lineCount(err), 1) << c.what << ": " << err;
        EXPECT_NE(err.find(file()), std::string::npos) << c.what << ": " << err;
    }
    // A folder in the way cannot be replaced by the save either; that is said, not hidden.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(romp::saveBestScore(5));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot keep 5"), std::string::npos);
}

TEST_F(BestScoreTest, AnUnreadableFileIsNoScore) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    testing_support::writeFile(file(), "9\n");
    fs::permissions(file(), fs::perms::none);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(romp::loadBestScore().has_value());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read"), std::string::npos);
}

// A child process saves in a loop; the parent kills it with SIGKILL as soon as it sees the
// temporary file, that is, in the middle of a save. Whatever moment the kill hits, best.txt is
// whole: the old best or the new one, never a torn or empty file.
TEST_F(BestScoreTest, ASaveKilledMidwayLeavesTheOldBestWhole) {
    ASSERT_TRUE(romp::saveBestScore(4));
    const std::string temporary = file() + ".tmp";
    int killedMidSave = 0, rounds = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (killedMidSave < 5 && std::chrono::steady_clock::now() < deadline) {
        ++rounds;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) romp::saveBestScore(rounds % 2 ? 9 : 11);
        }
        struct stat st;
        while (::stat(temporary.c_str(), &st) != 0 && std::chrono::steady_clock::now() < deadline) {
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // The temporary file still there means the kill came before its rename.
        if (fs::exists(temporary)) ++killedMidSave;
        const std::string kept = testing_support::readFile(file());
        const std::set<std::string> whole = {"4\n", "9\n", "11\n"};
        ASSERT_TRUE(whole.count(kept)) << "round " << rounds << ": best.txt holds \"" << kept << '"';
        testing::internal::CaptureStderr();
        const auto loaded = romp::loadBestScore();
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded.has_value()) << "round " << rounds;
    }
    EXPECT_GE(killedMidSave, 1) << "no kill landed between the temporary file and its rename in " << rounds << " rounds";
    // The next save replaces a temporary file left by a killed one.
    ASSERT_TRUE(romp::saveBestScore(20));
    EXPECT_EQ(romp::loadBestScore(), 20);
    EXPECT_FALSE(fs::exists(temporary));
}

}  // namespace
