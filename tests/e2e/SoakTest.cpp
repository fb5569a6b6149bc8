// Seeded games of random keys through every scene (title and its buttons, gallery, how-to-play,
// play, result) at 16, 17 and 33 ms frames, with shots on a few frames so that drawing runs
// too. Built with the sanitizers, a fault anywhere in a game fails the run; a failure prints
// the command line that plays the same game again (its seed and its whole key script).
//
// The games are split into shards that ctest runs side by side. Their number follows the
// build: 320 under the address sanitizer (the soak proper: the action freed while still to
// be stepped showed in about one random game in twenty, and one in a hundred would still be
// caught), 32 under the thread sanitizer (slower), 16 in the optimised build;
// MIMOSA_SOAK_GAMES sets the games per shard.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "e2e/GameDump.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kGamesPerShard = 20;
#elif defined(__SANITIZE_THREAD__)
constexpr int kGamesPerShard = 2;
#else
constexpr int kGamesPerShard = 1;
#endif
constexpr int kShards = 16;
constexpr int kFrames = 1500;
constexpr int kDumpEvery = 50;  // enough to see every scene a game passes through

int gamesPerShard() {
    const char* set = std::getenv("MIMOSA_SOAK_GAMES");
    return set && std::atoi(set) > 0 ? std::atoi(set) : kGamesPerShard;
}

// Game number n: its seed, frame period and key script. Each game first opens one of the
// title's three buttons' scenes in turn (play, gallery, how-to-play), then keys come often
// (about one frame in four) and in runs, as a player mashing does, so that a key right after
// a scene opens is common and Escape and the end of a game lead on to the others.
struct Game {
    uint32_t seed;
    int frameMs;
    std::string arguments;  // everything mimosa-capture needs but the data folder and outputs
};

constexpr int kRandomFrom = 32;

Game game(int n) {
    static const char* const keys[] = {"space", "space", "space", "z", "z", "up", "down", "left", "right", "right", "escape"};
    static const int periods[] = {16, 17, 33};
    Game g{static_cast<uint32_t>(1000 + n), periods[n % 3], {}};
    std::mt19937 random(g.seed);
    g.arguments = "--seed " + std::to_string(g.seed) + " --frame-ms " + std::to_string(g.frameMs) + " --frames " +
                  std::to_string(kFrames) + " --press 10:space";
    const int downs = n / 3 % 3;  // the button: 0 play, 1 gallery, 2 how-to-play
    for (int i = 0; i < downs; ++i) g.arguments += " --press " + std::to_string(20 + 2 * i) + ":down";
    g.arguments += " --press 30:space";
    for (int frame = kRandomFrom; frame <= kFrames; ++frame)
        if (random() % 4 == 0)
            g.arguments += std::string(" --press ") + std::to_string(frame) + ":" + keys[random() % std::size(keys)];
    return g;
}

class Soak : public testing::TestWithParam<int> {};

TEST_P(Soak, RandomKeysThroughEveryScene) {
    const int games = gamesPerShard();
    std::vector<int> dumps;
    for (int f = kDumpEvery; f <= kFrames; f += kDumpEvery) dumps.push_back(f);
    std::map<std::string, int> visits;  // games that saw each scene
    for (int i = 0; i < games; ++i) {
        const Game g = game(GetParam() * games + i);
        // Shots on three frames of the game, spread by its seed.
        const std::vector<int> shots = {static_cast<int>(200 + g.seed % 300), static_cast<int>(700 + g.seed % 400),
                                        kFrames};
        const e2e::CaptureRun run = e2e::runCapture(g.arguments, dumps, shots);
        ASSERT_EQ(run.status, 0) << "game " << g.seed << " failed; to play it again:\n  mimosa-capture --data DATA "
                                 << g.arguments << "\n"
                                 << run.output;
        std::set<std::string> seen;
        for (int f : dumps) seen.insert(e2e::readDump(run, f)["scene"].get<std::string>());
        for (const std::string& scene : seen) ++visits[scene];
        std::filesystem::remove_all(run.dir);
    }
    std::string summary;
    for (const auto& [scene, count] : visits) summary += " " + scene + " " + std::to_string(count);
    std::printf("%d games, scenes seen by how many:%s\n", games, summary.c_str());
    // Every game opens one of the three scenes behind the title's buttons in turn; a shard
    // of nine games or more opens each, and the play scene's end reaches the result.
    if (games >= 9) {
        for (const char* scene : {"RompTitleScene", "RompGalleryScene", "RompSetumeiScene", "RompPlayScene",
                                  "RompResultScene"})
            EXPECT_GT(visits[scene], 0) << scene << " was never reached in " << games << " games";
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, Soak, testing::Range(0, kShards));

}  // namespace
