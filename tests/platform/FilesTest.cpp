// Replacing a file: written whole or not at all, and every failure says which file and why.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> folderListing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplaceFile, FailuresNameTheFileAndTheReason) {
    const fs::path dir = testing_support::makeTempDir("write");
    fs::create_directory(dir / "folder");
    std::ofstream(dir / "plain") << "x";
    struct Case {
        std::string path, error;
    } cases[] = {
        // A device is written in place, so its own error shows (and, run as root, the test
        // would otherwise have replaced /dev/full with a plain file).
        {"/dev/full", "cannot write /dev/full: No space left on device"},
        {(dir / "folder").string(), "cannot write " + (dir / "folder").string() + ": is a folder"},
        {(dir / "plain/x.png").string(), "cannot create the folder " + (dir / "plain").string() + ": Not a directory"},
    };
    const std::string data(100000, 'x');
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::files::replaceFile(c.path, data, &error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(folderListing(dir), (std::vector<std::string>{"folder", "plain"})) << "nothing left behind";
}

TEST(ReplaceFile, ReplacesAFileWholeAndFollowsALink) {
    const fs::path dir = testing_support::makeTempDir("write");
    std::ofstream(dir / "shot.png") << "old";
    fs::create_symlink("shot.png", dir / "link.png");
    std::string error;
    ASSERT_TRUE(platform::files::replaceFile((dir / "shot.png").string(), "new contents", &error)) << error;
    EXPECT_EQ(contents(dir / "shot.png"), "new contents");
    ASSERT_TRUE(platform::files::replaceFile((dir / "link.png").string(), "through the link", &error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_EQ(contents(dir / "shot.png"), "through the link");
    EXPECT_EQ(folderListing(dir), (std::vector<std::string>{"link.png", "shot.png"})) << "no temporary file stays";
}

// A write that fails half-way (here the process's file size limit, as a full disk would)
// leaves the good file that was there before, and no partial file beside it.
TEST(ReplaceFile, AFailedWriteKeepsTheOldFile) {
    const fs::path dir = testing_support::makeTempDir("write");
    std::ofstream(dir / "dump.json") << "{\"good\": true}";

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 50000;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = platform::files::replaceFile((dir / "dump.json").string(), std::string(200000, 'x'), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, "cannot write " + (dir / "dump.json").string() + ": File too large");
    EXPECT_EQ(contents(dir / "dump.json"), "{\"good\": true}");
    EXPECT_EQ(folderListing(dir), std::vector<std::string>{"dump.json"});
}

}  // namespace
