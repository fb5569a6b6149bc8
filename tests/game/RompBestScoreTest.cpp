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
#include <vector>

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
class RompBestScoreTest : public ::testing::Test {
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

TEST(RompBestScoreParse, OnlyAWholeCountOfTheDeckIsAScore) {
    struct Case {
        const char* text;
        int value;  // -1: no score
    } cases[] = {
        {"0", 0},   {"7\n", 7},   {"72", 72},   {"73", -1},  {"", -1},      {"\n", -1},   {"-1", -1},
        {"1 2", -1}, {" 5", 5},  {"5\n\n", 5}, {"05", 5},  {"999", -1},   {"abc", -1},  {"4\r\n", 4},
        {"1e1", -1}, {"+3", -1}, {"050\n", 50}, {" 50\n", 50}, {"\t12 \r\n\r\n\n", 12}, {"00000000000000072", 72},
        {"000000000000000073", -1}, {" \r\n ", -1},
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

TEST_F(RompBestScoreTest, TheFileLivesInXdgDataHomeElseInHomeLocalShare) {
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

TEST_F(RompBestScoreTest, SaveThenLoadAndTheFolderIsMadeOnTheWay) {
    ASSERT_FALSE(fs::exists(home_ + "/mimosa-rush"));
    ASSERT_TRUE(romp::saveBestScore(12));
    EXPECT_EQ(testing_support::readFile(file()), "12\n");
    for (const auto& e : fs::directory_iterator(home_ + "/mimosa-rush"))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    testing::internal::CaptureStderr();
    const auto loaded = romp::loadBestScore();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, 12);
    // A lower count leaves the better one; a higher one replaces it.
    ASSERT_TRUE(romp::saveBestScore(3));
    EXPECT_EQ(romp::loadBestScore(), 12);
    ASSERT_TRUE(romp::saveBestScore(13));
    EXPECT_EQ(romp::loadBestScore(), 13);
}

TEST_F(RompBestScoreTest, ABrokenFileIsNoScoreWithOneLineNamingIt) {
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

TEST_F(RompBestScoreTest, AnUnreadableFileIsNoScore) {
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
TEST_F(RompBestScoreTest, ASaveKilledMidwayLeavesTheOldBestWhole) {
    ASSERT_TRUE(romp::saveBestScore(4));
    // Any temporary file of the save beside best.txt.
    auto temporaryThere = [&] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(home_ + "/mimosa-rush", ec))
            if (e.path().filename().string().rfind("best.txt.tmp.", 0) == 0) return true;
        return false;
    };
    int killedMidSave = 0, rounds = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (killedMidSave < 5 && std::chrono::steady_clock::now() < deadline) {
        ++rounds;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Ever higher counts, each a real write, until it is killed.
            for (int count = 5;; count = count < 72 ? count + 1 : 5) romp::saveBestScore(count);
        }
        while (!temporaryThere() && std::chrono::steady_clock::now() < deadline) {
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // The temporary file still there means the kill came before its rename.
        if (temporaryThere()) ++killedMidSave;
        const std::string kept = testing_support::readFile(file());
        std::set<std::string> whole;
        for (int count = 4; count <= 72; ++count) whole.insert(std::to_string(count) + "\n");
        ASSERT_TRUE(whole.count(kept)) << "round " << rounds << ": best.txt holds \"" << kept << '"';
        testing::internal::CaptureStderr();
        const auto loaded = romp::loadBestScore();
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded.has_value()) << "round " << rounds;
        testing_support::writeFile(file(), "4\n");  // down again for the next round
    }
    EXPECT_GE(killedMidSave, 1) << "no kill landed between the temporary file and its rename in " << rounds << " rounds";
    // The next save clears the temporary files left by killed ones.
    ASSERT_TRUE(romp::saveBestScore(20));
    EXPECT_EQ(romp::loadBestScore(), 20);
    EXPECT_FALSE(temporaryThere());
}

// A file that is there but holds no count is renamed aside before anything replaces it, and
// an earlier one kept aside is not overwritten; what is not a regular file is never opened
// (a FIFO would hold the game) and never written.
TEST_F(RompBestScoreTest, AFileThatHoldsNoCountIsKeptAsideNotReplaced) {
    fs::create_directories(home_ + "/mimosa-rush");
    const std::string binary("\x89PNG\0\x01garbage", 13);
    const struct {
        const char* what;
        std::string bytes;
        const char* aside;
    } cases[] = {
        {"binary", binary, ".broken"},
        {"large", std::string(5000, '7'), ".broken.2"},
        {"a word", "fifty\n", ".broken.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::writeFile(file(), c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(romp::loadBestScore().has_value());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("kept aside as " + file() + c.aside), std::string::npos) << err;
        EXPECT_EQ(testing_support::readFile(file() + c.aside), c.bytes);
        EXPECT_FALSE(fs::exists(file()));
    }
    EXPECT_EQ(testing_support::readFile(file() + ".broken"), binary);  // the first one, untouched

    for (const char* what : {"a FIFO", "a folder"}) {
        SCOPED_TRACE(what);
        fs::remove_all(file());
        if (std::string(what) == "a FIFO") {
            ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
        } else {
            fs::create_directories(file());
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(romp::loadBestScore().has_value());
        EXPECT_FALSE(romp::saveBestScore(5));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("cannot keep 5"), std::string::npos) << err;
        EXPECT_TRUE(fs::exists(fs::symlink_status(file())));
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file())));
    }
}

// Links where the temporary file might go lead nowhere: the save makes a file of its own.
TEST_F(RompBestScoreTest, NoLinkIsFollowedForTheTemporaryFile) {
    fs::create_directories(home_ + "/mimosa-rush");
    const std::string outside = home_ + "/outside.txt";
    testing_support::writeFile(outside, "keep me\n");
    for (const std::string& name : {std::string(".tmp"), ".tmp." + std::to_string(getpid()) + ".0"})
        fs::create_symlink(outside, file() + name);
    for (int i = 0; i < 20; ++i) {
        fs::remove(file() + ".tmp." + std::to_string(getpid()) + "." + std::to_string(i));
        fs::create_symlink(outside, file() + ".tmp." + std::to_string(getpid()) + "." + std::to_string(i));
    }
    ASSERT_TRUE(romp::saveBestScore(30));
    EXPECT_EQ(testing_support::readFile(outside), "keep me\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
    EXPECT_EQ(romp::loadBestScore(), 30);
}

// Games finishing at the same moment, each a process of its own, released together: the
// highest count is the one kept, every round.
TEST_F(RompBestScoreTest, GamesFinishingTogetherKeepTheHighestCount) {
    ASSERT_TRUE(romp::saveBestScore(1));
    for (int round = 0; round < 30; ++round) {
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> children;
        const int counts[] = {3 + round % 5, 40 + round % 7, 12, 2};
        for (int count : counts) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(gate[1]);
                char go;
                while (read(gate[0], &go, 1) < 0) {
                }
                _exit(romp::saveBestScore(count) ? 0 : 1);
            }
            children.push_back(child);
        }
        close(gate[0]);
        close(gate[1]);  // every child's read returns at once
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        testing::internal::CaptureStderr();
        const auto kept = romp::loadBestScore();
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(kept, 40 + round % 7)
            << "round " << round;
        // Down again for the next round.
        testing_support::writeFile(file(), "1\n");
    }
}

}  // namespace
