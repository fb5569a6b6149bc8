// Output files are written whole or not at all, and every failure says which file and why.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/File.h"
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

TEST(WriteFileSafely, FailuresNameTheFileAndTheReason) {
    const fs::path dir = testing_support::makeTempDir("write");
    fs::create_directory(dir / "folder");
    struct Case {
        std::string path, reason;
    } cases[] = {
        {"/dev/full", "No space left on device"},
        {(dir / "no/such/folder/x.png").string(), "No such file or directory"},
        {(dir / "folder").string(), "is a folder"},
    };
    const std::string data(100000, 'x');
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::writeFileSafely(c.path, data.data(), data.size(), &error)) << c.path;
        EXPECT_EQ(error, "cannot write " + c.path + ": " + c.reason);
    }
    EXPECT_EQ(folderListing(dir), std::vector<std::string>{"folder"}) << "nothing left behind";
}

TEST(WriteFileSafely, ReplacesAFileWholeAndFollowsALink) {
    const fs::path dir = testing_support::makeTempDir("write");
    std::ofstream(dir / "shot.png") << "old";
    fs::create_symlink("shot.png", dir / "link.png");
    const std::string fresh = "new contents";
    std::string error;
    ASSERT_TRUE(platform::writeFileSafely((dir / "shot.png").string(), fresh.data(), fresh.size(), &error)) << error;
    EXPECT_EQ(contents(dir / "shot.png"), fresh);
    const std::string viaLink = "through the link";
    ASSERT_TRUE(platform::writeFileSafely((dir / "link.png").string(), viaLink.data(), viaLink.size(), &error))
        << error;
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_EQ(contents(dir / "shot.png"), viaLink);
    EXPECT_EQ(folderListing(dir), (std::vector<std::string>{"link.png", "shot.png"})) << "no temporary file stays";
}

// A write that fails half-way (here the process's file size limit, as a full disk would)
// leaves the good file that was there before, and no partial file beside it.
TEST(WriteFileSafely, AFailedWriteKeepsTheOldFile) {
    const fs::path dir = testing_support::makeTempDir("write");
    std::ofstream(dir / "dump.json") << "{\"good\": true}";
    const std::string big(200000, 'x');

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 50000;
    auto previous = std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = platform::writeFileSafely((dir / "dump.json").string(), big.data(), big.size(), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(error, "cannot write " + (dir / "dump.json").string() + ": File too large");
    EXPECT_EQ(contents(dir / "dump.json"), "{\"good\": true}");
    EXPECT_EQ(folderListing(dir), std::vector<std::string>{"dump.json"});
}

}  // namespace
