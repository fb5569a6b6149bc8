// P3, a whole headless session.
//  - P3 without shots (BM_HeadlessGameSession): as mimosa-capture runs it, in this process:
//    6,000 frames of 1/60 s (100 s of game: the title, games, results, back to the title),
//    Space every 45 frames, no shots. The factor is game time over the wall time of the frames
//    (start-up left out, and timed apart). "rasterised" draws every frame's pixels too (1,200
//    frames), for comparison.
//  - P3/with_shots: mimosa-capture itself, a fresh process: 3,000 frames of 16 ms (48 s of
//    game), Space every 45 frames, a PNG shot every 60 frames (50 files). The factor is game
//    time over the process's whole wall time, start-up and the last file's writing included;
//    the process's peak memory (its maximum resident set, as /usr/bin/time -f %M gives it) is
//    shown beside it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Child.h"
#include "Paired.h"
#include "app/Shell.h"
#include "engine/shell/Device.h"
#include "game/RompTitleScene.h"
#include "platform/Input.h"
#include "platform/Platform.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPressEvery = 45;

class SessionHooks final : public brindle::FrameHooks {
public:
    SessionHooks(platform::SimulatedClock& clock, bool rasterise, int frames)
        : clock_(clock), rasterise_(rasterise), frames_(frames) {}

    void beforeFrame(int frame) override {
        if (frame == 1) {
            firstFrame_ = Clock::now();
            brindle::device->setRasterizing(rasterise_);
        }
        // 17, 17, 16 ms: 1/60 s on average on the millisecond clock.
        clock_.advance(frame % 3 == 0 ? 16 : 17);
        gameMs_ += frame % 3 == 0 ? 16 : 17;
    }
    void beforeInput(int frame) override {
        const int phase = frame % kPressEvery;
        if (phase == 0 || phase == 1) {
            platform::input::injectKey("space", phase == 0);
            platform::pumpEvents();
        }
    }
    bool stopAfter(int frame) override {
        if (frame < frames_) return false;
        lastFrame_ = Clock::now();
        return true;
    }

    double frameSeconds() const { return std::chrono::duration<double>(lastFrame_ - firstFrame_).count(); }
    double gameSeconds() const { return gameMs_ / 1000.0; }

private:
    platform::SimulatedClock& clock_;
    bool rasterise_;
    int frames_;
    Clock::time_point firstFrame_, lastFrame_;
    long long gameMs_ = 0;
};

void BM_HeadlessGameSession(benchmark::State& state) {
    const bool rasterise = state.range(0) != 0;
    const int frames = static_cast<int>(state.range(1));
    double frameSeconds = 0, gameSeconds = 0, wholeSeconds = 0;
    std::vector<double> factors;
    for (auto _ : state) {
        platform::SimulatedClock clock;
        SessionHooks hooks(clock, rasterise, frames);
        brindle::RunOptions run;
        run.headless = true;
        run.clock = &clock;
        run.hooks = &hooks;
        run.seed = 1;
        run.createFirstScene = [] { return static_cast<brindle::Scene*>(romp::RompTitleScene::create()); };
        run.firstNeeds = romp::RompTitleScene::firstNeeds();
        const auto t0 = Clock::now();
        if (brindle::runApplication(run) != 0) state.SkipWithError("the game did not run");
        wholeSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        frameSeconds += hooks.frameSeconds();
        gameSeconds += hooks.gameSeconds();
        factors.push_back(hooks.gameSeconds() / hooks.frameSeconds());
        state.SetIterationTime(hooks.frameSeconds());
    }
    state.counters["ms_per_frame"] = 1000 * frameSeconds / state.iterations() / frames;
    // The median over the iterations, with its spread.
    state.counters["realtime_factor"] = bench::median(factors);
    state.counters["realtime_factor_min"] = *std::min_element(factors.begin(), factors.end());
    state.counters["realtime_factor_max"] = *std::max_element(factors.begin(), factors.end());
    state.counters["factor_with_startup"] = gameSeconds / wholeSeconds;
    if (!rasterise) {
        state.counters["P3_goal_factor_at_least"] = 20;
        state.counters["P3_meets_goal"] = bench::median(factors) >= 20 ? 1 : 0;
    }
}

constexpr char kTime[] = "/usr/bin/time";

void BM_P3_WithShots(benchmark::State& state) {
    constexpr int kFrames = 3000, kShotEvery = 60, kFrameMs = 16;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mimosa-bench-shots-" + std::to_string(getpid()));
    std::vector<std::string> args{"--seed", "1", "--frames", std::to_string(kFrames)};
    for (int f = kPressEvery; f <= kFrames; f += kPressEvery) args.insert(args.end(), {"--press", std::to_string(f) + ":space"});
    int shots = 0;
    for (int f = kShotEvery; f <= kFrames; f += kShotEvery, ++shots)
        args.insert(args.end(), {"--shot", std::to_string(f) + ":" + (folder / ("shot-" + std::to_string(f) + ".png")).string()});
    const std::vector<std::string> env = bench::childEnvironment({"SDL_AUDIODRIVER", "SDL_VIDEODRIVER"});
    // The peak comes from /usr/bin/time, as a user would measure it: a spawned child's own
    // maximum resident set starts from this process's (the kernel carries it over the exec of
    // a child that shared our memory), and by now this process holds hundreds of megabytes.
    const std::filesystem::path peakFile = folder.string() + ".peak";
    const bool timed = access(kTime, X_OK) == 0;
    std::vector<std::string> timedArgs{"-f", "%M", "-o", peakFile.string(), MIMOSA_CAPTURE};
    timedArgs.insert(timedArgs.end(), args.begin(), args.end());
    std::vector<double> factors, peaks;
    std::string error;
    for (auto _ : state) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directories(folder);
        bench::ChildRun run;
        const bool ran = timed ? bench::runChild(kTime, timedArgs, env, MIMOSA_DATA, "", 120, &run, &error)
                               : bench::runChild(MIMOSA_CAPTURE, args, env, MIMOSA_DATA, "", 120, &run, &error);
        if (timed) {
            std::ifstream in(peakFile);
            double kilobytes = 0;
            if (in >> kilobytes) run.peakMegabytes = kilobytes / 1024.0;
            std::filesystem::remove(peakFile, ignored);
        }
        int written = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            written += entry.is_regular_file() && entry.file_size() > 0 ? 1 : 0;
        std::filesystem::remove_all(folder, ignored);
        if (!ran || written != shots) {
            state.SkipWithError(ran ? "mimosa-capture did not leave every shot" : error.c_str());
            return;
        }
        factors.push_back(kFrames * kFrameMs / run.exitMs);
        peaks.push_back(run.peakMegabytes);
        state.SetIterationTime(run.exitMs / 1000);
    }
    state.counters["realtime_factor"] = bench::median(factors);
    state.counters["realtime_factor_min"] = *std::min_element(factors.begin(), factors.end());
    state.counters["realtime_factor_max"] = *std::max_element(factors.begin(), factors.end());
    state.counters["goal"] = 20;
    state.counters["meets_goal"] = bench::median(factors) >= 20 ? 1 : 0;
    state.counters["shots"] = shots;
    if (timed) {
        state.counters["peak_megabytes"] = bench::median(peaks);
        state.counters["peak_megabytes_max"] = *std::max_element(peaks.begin(), peaks.end());
        state.counters["peak_megabytes_goal"] = 80;
        state.counters["peak_megabytes_meets_goal"] = bench::median(peaks) <= 80 ? 1 : 0;
    }
}

BENCHMARK(BM_P3_WithShots)->Name("P3/with_shots")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK(BM_HeadlessGameSession)->ArgNames({"rasterised", "frames"})->Args({0, 6000})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HeadlessGameSession)->ArgNames({"rasterised", "frames"})->Args({1, 1200})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
