// P4, start-up: a fresh process of the game's own start-up (mimosa-first-frame: window,
// device, default sheet, input, debug text, audio, engine and title scene, the first frame,
// then a quit request and the game's own shut-down) against a fresh process of the smallest
// SDL program that does the same (sdl-first-frame: window, renderer, one present, a quit
// request through its event loop, a clean exit). Both say "presented" on stdout after their
// present. Each side is timed from before the spawn to that line (the first frame) and to its
// exit; each iteration runs one of each, in alternating order. Headless always; under a
// display (DISPLAY set, e.g. inside scripts/xvfb-run.sh) the same pairs again on the real window.
//  - P4/startup_headless, P4/startup_xvfb: the first frame (the time to exit beside it). The
//    game remembers its font choice between starts (in its cache folder): remembered_font:1 is
//    every start but the first, remembered_font:0 a first start, which loads fontconfig's
//    configuration.
//  - P4/startup_to_exit_headless, P4/startup_to_exit_xvfb: start to first frame to a clean
//    exit after the quit request (the first frame beside it), remembered font.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Child.h"
#include "Paired.h"

namespace {

using bench::childEnvironment;

// A cache folder of the benchmark's own for the game's runs. When the font's choice is not to
// be remembered, the game's own file goes before each run; fontconfig's caches stay, as on a
// player's first start.
struct GameCache {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mimosa-bench-startup-cache-" + std::to_string(getpid()));
    bool remembered = true;
    ~GameCache() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void forget() const {
        std::error_code ignored;
        std::filesystem::remove_all(folder / "mimosa-rush", ignored);
    }
    std::string variable() const { return "XDG_CACHE_HOME=" + folder.string(); }
};

enum class Figure { FirstFrame, ToExit };

// At least 25 pairs: a start-up is a few dozen milliseconds of mostly other processes' luck.
constexpr int kPairs = 25;

void runPairs(benchmark::State& state, const std::vector<std::string>& gameArgs,
              const std::vector<std::string>& gameEnv, const std::vector<std::string>& sdlEnv,
              const GameCache& cache, Figure figure, double goal) {
    bench::Pairs firstFrames, exits;
    bool gameFirst = true;
    std::string error;
    for (auto _ : state) {
        bench::ChildRun game, sdl;
        for (int side = 0; side < 2; ++side) {
            bool ran;
            if ((side == 0) == gameFirst) {
                if (!cache.remembered) cache.forget();
                ran = bench::runChild(MIMOSA_FIRST_FRAME, gameArgs, gameEnv, MIMOSA_DATA, "presented", 30, &game, &error);
            } else {
                ran = bench::runChild(MIMOSA_SDL_FIRST_FRAME, {}, sdlEnv, MIMOSA_DATA, "presented", 30, &sdl, &error);
            }
            if (!ran) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        gameFirst = !gameFirst;
        firstFrames.add(game.markerMs, sdl.markerMs);
        exits.add(game.exitMs, sdl.exitMs);
        state.SetIterationTime((figure == Figure::FirstFrame ? game.markerMs : game.exitMs) / 1000);
    }
    if (figure == Figure::FirstFrame) {
        firstFrames.report(state, "", goal);
        exits.report(state, "to_exit_");
    } else {
        exits.report(state, "", goal);
        firstFrames.report(state, "first_frame_");
    }
}

std::vector<std::string> headlessGameEnv(const GameCache& cache) {
    return childEnvironment({"SDL_AUDIODRIVER", "SDL_VIDEODRIVER", cache.variable()});
}
std::vector<std::string> headlessSdlEnv() { return childEnvironment({"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}); }
// The game as a player starts it: no driver named, its own choice of x11, the default sound
// device (and the fallback when there is none); dialogs off, as in every test.
std::vector<std::string> displayGameEnv(const GameCache& cache) {
    return childEnvironment({"SDL_AUDIODRIVER", "SDL_VIDEODRIVER", "MIMOSA_NO_DIALOGS=1", cache.variable()});
}
std::vector<std::string> displaySdlEnv() { return childEnvironment({"SDL_VIDEODRIVER=x11"}); }

bool haveDisplay(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    state.SkipWithError("no display (run inside scripts/xvfb-run.sh for this figure)");
    return false;
}

void BM_P4_StartupHeadless(benchmark::State& state) {
    GameCache cache;
    cache.remembered = state.range(0) != 0;
    runPairs(state, {"--headless"}, headlessGameEnv(cache), headlessSdlEnv(), cache, Figure::FirstFrame, 3.0);
}

void BM_P4_StartupOnDisplay(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    GameCache cache;
    cache.remembered = state.range(0) != 0;
    runPairs(state, {}, displayGameEnv(cache), displaySdlEnv(), cache, Figure::FirstFrame, 1.5);
}

void BM_P4_StartupToExitHeadless(benchmark::State& state) {
    GameCache cache;
    runPairs(state, {"--headless"}, headlessGameEnv(cache), headlessSdlEnv(), cache, Figure::ToExit, 1.5);
}

void BM_P4_StartupToExitOnDisplay(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    GameCache cache;
    runPairs(state, {}, displayGameEnv(cache), displaySdlEnv(), cache, Figure::ToExit, 1.5);
}

}  // namespace

BENCHMARK(BM_P4_StartupHeadless)->Name("P4/startup_headless")->ArgName("remembered_font")->Arg(1)->Arg(0)
    ->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P4_StartupToExitHeadless)->Name("P4/startup_to_exit_headless")
    ->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P4_StartupOnDisplay)->Name("P4/startup_xvfb")->ArgName("remembered_font")->Arg(1)->Arg(0)
    ->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P4_StartupToExitOnDisplay)->Name("P4/startup_to_exit_xvfb")
    ->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);
