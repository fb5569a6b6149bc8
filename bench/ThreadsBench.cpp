// T1, what each start-up thread buys: a fresh process of the game's start-up to its first
// presented frame (mimosa-first-frame, headless) with every thread, against the same start-up
// with one thread's work done in line instead (--without NAME). Each iteration runs one of
// each, in alternating order. with_ms and without_ms are the medians of the two sides,
// gain_ms their difference; ratio (with / without, below 1 when the thread pays) is the median
// of the pairs. The font's choice is remembered, as on every start but the first.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Child.h"
#include "Paired.h"

namespace {

// Many pairs: a start-up is a few dozen milliseconds of mostly other processes' luck.
constexpr int kPairs = 61;
const char* const kThreads[] = {"font-ahead", "prefetch", "deferred-audio"};

void BM_T1_StartupThread(benchmark::State& state) {
    const std::string without = kThreads[state.range(0)];
    state.SetLabel(without);
    const std::filesystem::path cache =
        std::filesystem::temp_directory_path() / ("mimosa-bench-threads-cache-" + std::to_string(getpid()));
    const std::vector<std::string> env =
        bench::childEnvironment({"SDL_AUDIODRIVER", "SDL_VIDEODRIVER", "XDG_CACHE_HOME=" + cache.string()});
    std::string error;
    bench::ChildRun warm;  // writes the font's choice down for the runs that follow
    if (!bench::runChild(MIMOSA_FIRST_FRAME, {"--headless"}, env, MIMOSA_DATA, "presented", 30, &warm, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    bench::Pairs pairs;
    bool withFirst = true;
    for (auto _ : state) {
        bench::ChildRun with, alone;
        for (int side = 0; side < 2; ++side) {
            const bool withSide = (side == 0) == withFirst;
            const std::vector<std::string> args =
                withSide ? std::vector<std::string>{"--headless"} : std::vector<std::string>{"--headless", "--without", without};
            if (!bench::runChild(MIMOSA_FIRST_FRAME, args, env, MIMOSA_DATA, "presented", 30, withSide ? &with : &alone,
                                 &error)) {
                state.SkipWithError(error.c_str());
                return;
            }
        }
        withFirst = !withFirst;
        pairs.add(with.markerMs, alone.markerMs);
        state.SetIterationTime(with.markerMs / 1000);
    }
    pairs.report(state, "");
    state.counters["with_ms"] = pairs.subjectMedian();
    state.counters["without_ms"] = pairs.baselineMedian();
    state.counters["gain_ms"] = pairs.baselineMedian() - pairs.subjectMedian();
    std::error_code ignored;
    std::filesystem::remove_all(cache, ignored);
}

}  // namespace

BENCHMARK(BM_T1_StartupThread)->Name("T1/startup_thread")->ArgName("thread")->DenseRange(0, 2)
    ->Iterations(kPairs)->UseManualTime()->Unit(benchmark::kMillisecond);
