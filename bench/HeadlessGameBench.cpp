// A whole headless session as mimosa-capture runs it: 6,000 frames of 1/60 s (100 s of game:
// the title, games, results, back to the title), Space every 45 frames, no shots. The factor
// is game time over the wall time of the frames (start-up left out, and timed apart).
// "rasterised" draws every frame's pixels too (1,200 frames), for comparison.
#include <benchmark/benchmark.h>

#include <chrono>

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

BENCHMARK(BM_HeadlessGameSession)->ArgNames({"rasterised", "frames"})->Args({0, 6000})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HeadlessGameSession)->ArgNames({"rasterised", "frames"})->Args({1, 1200})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
