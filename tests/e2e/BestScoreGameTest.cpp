// The best score as a player meets it: a game's count is kept, a second run of the program
// shows it again on the result screen, and a corrupt file neither stops the game nor survives
// its next result. 50 ms frames: with seed 1 and no keys the result shows by frame 430.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/GameDump.h"
#include "support/FileBytes.h"
#include "support/Process.h"

namespace {

using e2e::child;
using e2e::json;

const std::string kGame = "--seed 1 --frame-ms 50 --frames 440 --press 5:space --press 8:space";
constexpr int kResult = 440;

struct Result {
    int catchCount, best;
    std::string line;  // the text of the best-score line
};

Result result(const e2e::CaptureRun& run) {
    const json d = e2e::readDump(run, kResult);
    if (d["scene"] != "RompResultScene") throw std::runtime_error("no result at frame 440:\n" + run.output);
    const json* layer = child(d["root"], "best");
    if (!layer) throw std::runtime_error("no best-score layer");
    const json* label = child(*layer, "label");
    if (!label) throw std::runtime_error("no best-score label");
    return {d["root"]["catchCount"], d["root"]["best"], (*label)["text"]};
}

int lines(const std::string& output, const std::string& part) {
    int n = 0;
    for (size_t at = output.find(part); at != std::string::npos; at = output.find(part, at + 1)) ++n;
    return n;
}

TEST(BestScoreGame, TheCountIsKeptAndShownAgainAfterARestart) {
    const std::string home = testing_support::makeTempDir("best-home");
    const std::string file = home + "/mimosa-rush/best.txt";

    const auto first = e2e::runCapture(kGame, {kResult}, {}, home);
    ASSERT_EQ(first.status, 0) << first.output;
    const Result a = result(first);
    EXPECT_EQ(a.best, a.catchCount) << "the first game is the best so far";
    EXPECT_EQ(testing_support::readFile(file), std::to_string(a.catchCount) + "\n");
    EXPECT_EQ(lines(first.output, "best score:"), 1) << first.output;  // none yet

    // A later run reads it back; the same count is no new record and leaves the file alone.
    const auto second = e2e::runCapture(kGame, {kResult}, {}, home);
    ASSERT_EQ(second.status, 0) << second.output;
    const Result b = result(second);
    EXPECT_EQ(b.best, a.catchCount);
    EXPECT_EQ(b.line, "さいこう記録 : " + std::to_string(a.catchCount) + "人");
    EXPECT_EQ(lines(second.output, "best score:"), 0) << second.output;

    // A better earlier score survives a weaker game.
    { std::ofstream(file) << "50\n"; }
    const auto third = e2e::runCapture(kGame, {kResult}, {}, home);
    ASSERT_EQ(third.status, 0) << third.output;
    EXPECT_EQ(result(third).best, 50);
    EXPECT_EQ(testing_support::readFile(file), "50\n");
    std::filesystem::remove_all(home);
}

TEST(BestScoreGame, ACorruptFileIsSaidOnceAndReplacedByTheNextResult) {
    const std::string home = testing_support::makeTempDir("best-home");
    const std::string file = home + "/mimosa-rush/best.txt";
    std::filesystem::create_directories(home + "/mimosa-rush");
    { std::ofstream(file, std::ios::binary) << "\x89garbage\x00\x01"; }

    const auto run = e2e::runCapture(kGame, {kResult}, {}, home);
    ASSERT_EQ(run.status, 0) << run.output;
    const Result r = result(run);
    EXPECT_EQ(r.best, r.catchCount);
    EXPECT_EQ(lines(run.output, "best score:"), 1) << run.output;
    EXPECT_NE(run.output.find(file), std::string::npos) << "the message names the file:\n" << run.output;
    EXPECT_EQ(testing_support::readFile(file), std::to_string(r.catchCount) + "\n");
    std::filesystem::remove_all(home);
}

TEST(BestScoreGame, TheRunnerKeepsNothingAndTwoRunsGiveTheSameBytes) {
    namespace fs = std::filesystem;
    // A user with a best of 99 and a remembered font; the runner must neither show the one
    // (the same arguments give the same dumps whatever the user holds) nor touch either.
    const std::string user = testing_support::makeTempDir("user"), temp = testing_support::makeTempDir("tmp");
    fs::create_directories(user + "/data/mimosa-rush");
    fs::create_directories(user + "/cache/mimosa-rush");
    { std::ofstream(user + "/data/mimosa-rush/best.txt") << "99\n"; }
    { std::ofstream(user + "/cache/mimosa-rush/font-choice") << "not a font choice\n"; }
    const auto before = fs::last_write_time(user + "/data/mimosa-rush/best.txt");
    std::string dumps[2];
    for (std::string& dump : dumps) {
        const std::string out = testing_support::makeTempDir("same") + "/result.json";
        const auto r = testing_support::runCommand(
            "HOME='" + user + "' XDG_DATA_HOME='" + user + "/data' XDG_CACHE_HOME='" + user + "/cache' TMPDIR='" +
            temp + "' " + MIMOSA_CAPTURE + " --data " + MIMOSA_DATA + " " + kGame + " --dump " +
            std::to_string(kResult) + ":" + out);
        ASSERT_EQ(r.status, 0) << r.output;
        dump = testing_support::readFile(out);
        const json d = json::parse(dump);
        ASSERT_EQ(d["scene"], "RompResultScene");
        EXPECT_EQ(d["root"]["best"], d["root"]["catchCount"]) << "a first game's best, not the user's 99";
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_EQ(testing_support::readFile(user + "/data/mimosa-rush/best.txt"), "99\n");
    EXPECT_EQ(fs::last_write_time(user + "/data/mimosa-rush/best.txt"), before);
    EXPECT_EQ(testing_support::readFile(user + "/cache/mimosa-rush/font-choice"), "not a font choice\n");
    // Nothing else appeared in the user's folders, and the temporary profiles are gone.
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(user)) files += entry.is_regular_file();
    EXPECT_EQ(files, 2);
    EXPECT_TRUE(fs::is_empty(temp));
    fs::remove_all(user);
    fs::remove_all(temp);
}

TEST(BestScoreGame, ANamedProfileKeepsTheBestBetweenRuns) {
    const std::string profile = testing_support::makeTempDir("profile") + "/kept";
    for (int run = 0; run < 2; ++run) {
        const auto r = e2e::runCapture(kGame, {kResult}, {}, profile);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(result(r).best, result(r).catchCount);
    }
    EXPECT_TRUE(std::filesystem::exists(profile + "/mimosa-rush/best.txt"));
    std::filesystem::remove_all(profile);
}

}  // namespace
