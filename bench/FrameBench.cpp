// P1, the cost of a frame: N textured sprites, each running RepeatForever(Spawn(MoveBy,
// RotateBy)), through the engine's whole frame (tick with the actions stepping, clear,
// drawTree, present), against the raw baseline: the same sprites moved and turned by a plain
// loop, their vertices handed to the same SDL renderer in one SDL_RenderGeometry call, clear
// and present included. Every iteration is one engine frame and one raw frame, in alternating
// order; the ratio is the median of the pairs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Paired.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/render/DebugText.h"
#include "engine/scene/Sprite.h"
#include "engine/shell/Device.h"
#include "platform/sdl/Renderer.h"
#include "raw/RawBaselines.h"
#include "support/Support.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr brindle::Vec2 kDrift{6.0f, 3.0f};  // per cycle of kCycleSeconds
constexpr float kTurn = 90.0f;               // degrees per cycle
constexpr float kCycleSeconds = 2.0f;

double engineFrameMsAt10k = 0, rawFrameMsAt10k = 0;  // for the 100k case's scaling figures

void BM_P1_FrameWithActions(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    testing_support::HeadlessEngine engine;
    std::vector<float> xs, ys;
    for (int i = 0; i < n; ++i) {
        brindle::Sprite* s = brindle::Sprite::create("default", 5, {16, 16});
        s->position = {static_cast<float>(i % 700) - 350, static_cast<float>(i / 700 % 500) - 250};
        engine.scene().addChild(s);
        s->runAction(brindle::RepeatForever::create(brindle::Spawn::create(
            brindle::MoveBy::create(kDrift, kCycleSeconds), brindle::RotateBy::create(kTurn, kCycleSeconds))));
        xs.push_back(s->position.x + 400);
        ys.push_back(s->position.y + 300);
    }
    std::string error;
    auto rawSprites = raw::Sprites::create(
        platform::gfx::sdlRenderer(*brindle::device), "texture/default.png", xs, ys,
        {kDrift.x / kCycleSeconds, kDrift.y / kCycleSeconds, kTurn / kCycleSeconds}, &error);
    if (!rawSprites) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto engineFrame = [&](double* cpuMs) {
        const auto t0 = bench::Clock::now();
        engine.tick(kFrameSeconds);
        brindle::device->clear(0xFF000000);
        engine.scene().drawTree();
        const auto t1 = bench::Clock::now();
        brindle::device->present();
        const auto t2 = bench::Clock::now();
        *cpuMs = bench::millisecondsBetween(t0, t1);
        return bench::millisecondsBetween(t0, t2);
    };
    auto rawFrame = [&](double* cpuMs) {
        const auto t0 = bench::Clock::now();
        rawSprites->clear();
        rawSprites->draw(kFrameSeconds);
        const auto t1 = bench::Clock::now();
        rawSprites->present();
        const auto t2 = bench::Clock::now();
        *cpuMs = bench::millisecondsBetween(t0, t1);
        return bench::millisecondsBetween(t0, t2);
    };
    double unused = 0;
    for (int i = 0; i < 2; ++i) engineFrame(&unused), rawFrame(&unused);  // levels made, caches warm

    bench::Pairs frames, beforePresent;
    bool engineFirst = true;
    for (auto _ : state) {
        double engineMs, rawMs, engineCpu, rawCpu;
        if (engineFirst) {
            engineMs = engineFrame(&engineCpu);
            rawMs = rawFrame(&rawCpu);
        } else {
            rawMs = rawFrame(&rawCpu);
            engineMs = engineFrame(&engineCpu);
        }
        engineFirst = !engineFirst;
        frames.add(engineMs, rawMs);
        beforePresent.add(engineCpu, rawCpu);
        state.SetIterationTime(engineMs / 1000);
    }
    // The goal is on the whole frame; the part before present (where the engine's own work
    // lies, SDL rasterising in present) is shown beside it.
    frames.report(state, "", 1.25);
    beforePresent.report(state, "before_present_");
    state.counters["sprites"] = n;
    if (n == 10000) engineFrameMsAt10k = frames.subjectMedian(), rawFrameMsAt10k = frames.baselineMedian();
    if (n == 100000 && engineFrameMsAt10k > 0) {
        state.counters["cost_100k_over_10k"] = frames.subjectMedian() / engineFrameMsAt10k;
        state.counters["cost_100k_over_10k_goal"] = 11;
        // The raw frames' own scaling over the same two runs: what the renderer and the
        // machine's drift between the runs give without the engine.
        state.counters["baseline_cost_100k_over_10k"] = frames.baselineMedian() / rawFrameMsAt10k;
    }
}

// P1/engine_work: the engine's whole frame up to the rasteriser, as the game's loop runs it:
// the frame-rate text, tick (actions, scheduler, sweep, the object count text), the scene
// drawn, the debug text laid out and drawn, and the frame's geometry handed to SDL
// (drawFrame ends with the flush that makes its SDL_RenderGeometry call). The raw side builds
// the same sprites' vertices and makes its one SDL_RenderGeometry call on the same renderer,
// texture and blend mode. SDL queues both calls (render batching is on); the rasteriser runs
// in the present, which both sides make untimed.
double engineWorkMsAt10k = 0, rawWorkMsAt10k = 0;

void BM_P1_EngineWork(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    testing_support::HeadlessEngine engine;
    std::vector<float> xs, ys;
    for (int i = 0; i < n; ++i) {
        brindle::Sprite* s = brindle::Sprite::create("default", 5, {16, 16});
        s->position = {static_cast<float>(i % 700) - 350, static_cast<float>(i / 700 % 500) - 250};
        engine.scene().addChild(s);
        s->runAction(brindle::RepeatForever::create(brindle::Spawn::create(
            brindle::MoveBy::create(kDrift, kCycleSeconds), brindle::RotateBy::create(kTurn, kCycleSeconds))));
        xs.push_back(s->position.x + 400);
        ys.push_back(s->position.y + 300);
    }
    std::string error;
    auto rawSprites = raw::Sprites::create(
        platform::gfx::sdlRenderer(*brindle::device), "texture/default.png", xs, ys,
        {kDrift.x / kCycleSeconds, kDrift.y / kCycleSeconds, kTurn / kCycleSeconds}, &error);
    if (!rawSprites) {
        state.SkipWithError(error.c_str());
        return;
    }
    const brindle::TextStyle rateStyle{true, 200, 0};
    std::vector<double> tickMs;  // the tick's part of each engine frame
    auto engineFrame = [&] {
        const auto t0 = bench::Clock::now();
        brindle::debugTextPrintStyled(500, 40, 0xFF0000FF, &rateStyle, "FramePerSecond is %d", 60);
        engine.tick(kFrameSeconds);
        tickMs.push_back(bench::millisecondsBetween(t0, bench::Clock::now()));
        brindle::drawFrame();
        const auto t1 = bench::Clock::now();
        brindle::presentFrame();
        return bench::millisecondsBetween(t0, t1);
    };
    auto rawFrame = [&] {
        const auto t0 = bench::Clock::now();
        rawSprites->clear();
        rawSprites->draw(kFrameSeconds);
        const auto t1 = bench::Clock::now();
        rawSprites->present();
        return bench::millisecondsBetween(t0, t1);
    };
    for (int i = 0; i < 2; ++i) engineFrame(), rawFrame();  // levels made, caches warm
    tickMs.clear();

    bench::Pairs pairs;
    bool engineFirst = true;
    for (auto _ : state) {
        double engineMs, rawMs;
        if (engineFirst) {
            engineMs = engineFrame();
            rawMs = rawFrame();
        } else {
            rawMs = rawFrame();
            engineMs = engineFrame();
        }
        engineFirst = !engineFirst;
        pairs.add(engineMs, rawMs);
        state.SetIterationTime(engineMs / 1000);
    }
    pairs.report(state, "", 1.5);
    // Where the engine's frame goes: the tick (actions, sweep) against the rest (drawing).
    state.counters["tick_ms"] = bench::median(tickMs);
    state.counters["sprites"] = n;
    state.counters["submissions_per_frame"] = brindle::device->frameStats().submissions;
    if (n == 10000) engineWorkMsAt10k = pairs.subjectMedian(), rawWorkMsAt10k = pairs.baselineMedian();
    if (n == 100000 && engineWorkMsAt10k > 0) {
        const double cost = pairs.subjectMedian() / engineWorkMsAt10k;
        state.counters["cost_100k_over_10k"] = cost;
        state.counters["cost_100k_over_10k_goal"] = 10.5;
        state.counters["cost_100k_over_10k_meets_goal"] = cost <= 10.5 ? 1 : 0;
        state.counters["baseline_cost_100k_over_10k"] = pairs.baselineMedian() / rawWorkMsAt10k;
    }
}

}  // namespace

BENCHMARK(BM_P1_EngineWork)->Name("P1/engine_work")->Arg(10000)
    ->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P1_EngineWork)->Name("P1/engine_work")->Arg(100000)
    ->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

// One registration per size: Iterations() applies to a whole family.
BENCHMARK(BM_P1_FrameWithActions)->Name("P1/frame_with_actions")->Arg(10000)
    ->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P1_FrameWithActions)->Name("P1/frame_with_actions")->Arg(100000)
    ->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);


