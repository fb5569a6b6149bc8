// The graphics device's own share of P1: N turning 16 x 16 sprites, their vertices built by a
// plain loop and handed to the device one draw call per sprite (projection, culling, batching,
// the queue to SDL), against the raw baseline that builds the same vertices and makes one
// SDL_RenderGeometry call. Timed up to the present (which rasterises, untimed here); pairs in
// alternating order, the ratio is the median of the pairs.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Paired.h"
#include "engine/render/PoligonBufferArray2D.h"
#include "engine/render/Texture.h"
#include "engine/shell/Device.h"
#include "platform/sdl/Renderer.h"
#include "raw/RawBaselines.h"
#include "support/Support.h"

namespace {

void BM_DeviceSubmit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    testing_support::HeadlessEngine engine;
    std::vector<float> xs, ys;
    for (int i = 0; i < n; ++i) {
        xs.push_back(static_cast<float>(i % 700) + 50);
        ys.push_back(static_cast<float>(i / 700 % 500) + 50);
    }
    const raw::Sprites::Motion motion{3, 1.5f, 45};
    std::string error;
    auto rawSprites = raw::Sprites::create(platform::gfx::sdlRenderer(*brindle::device), "texture/default.png", xs, ys, motion, &error);
    if (!rawSprites) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::gfx::Texture* sheet = engine.context().textureRegistry->get("default")->deviceTexture.get();
    auto& device = *brindle::device;
    float angle = 0;
    auto deviceFrame = [&](float dt) {
        const auto t0 = bench::Clock::now();
        device.clear(0xFF000000);
        brindle::apply2DRenderState();
        device.setTexture(sheet);
        angle += motion.turn * dt;
        const float a = angle * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
        const float u0 = 80.0f / 512, u1 = 96.0f / 512, v0 = 0, v1 = 16.0f / 2048;
        const float corners[6][4] = {{-8, 8, u0, v0}, {8, 8, u1, v0},   {-8, -8, u0, v1},
                                     {8, -8, u1, v1}, {-8, -8, u0, v1}, {8, 8, u1, v0}};
        platform::gfx::Vertex quad[6];
        for (int i = 0; i < n; ++i) {
            xs[i] += motion.dx * dt;
            ys[i] += motion.dy * dt;
            for (int k = 0; k < 6; ++k)
                quad[k] = {corners[k][0] * c - corners[k][1] * s + xs[i],
                           corners[k][1] * c + corners[k][0] * s + ys[i], 0, 0xFFFFFFFF, corners[k][2], corners[k][3]};
            device.draw(platform::gfx::Primitive::TriangleList, quad, 2);
        }
        device.flush();
        const auto t1 = bench::Clock::now();
        device.present();
        return bench::millisecondsBetween(t0, t1);
    };
    auto rawFrame = [&](float dt) {
        const auto t0 = bench::Clock::now();
        rawSprites->clear();
        rawSprites->draw(dt);
        const auto t1 = bench::Clock::now();
        rawSprites->present();
        return bench::millisecondsBetween(t0, t1);
    };
    for (int i = 0; i < 2; ++i) deviceFrame(1.0f / 60), rawFrame(1.0f / 60);
    bench::Pairs pairs;
    bool deviceFirst = true;
    int submissions = 0;
    for (auto _ : state) {
        double d, r;
        if (deviceFirst) {
            d = deviceFrame(1.0f / 60);
            r = rawFrame(1.0f / 60);
        } else {
            r = rawFrame(1.0f / 60);
            d = deviceFrame(1.0f / 60);
        }
        submissions = device.frameStats().submissions;
        deviceFirst = !deviceFirst;
        pairs.add(d, r);
        state.SetIterationTime(d / 1000);
    }
    pairs.report(state, "");
    state.counters["submissions_per_frame"] = submissions;
    state.counters["sprites"] = n;
}

BENCHMARK(BM_DeviceSubmit)->Name("P1/device_submit_before_present")->Arg(10000)
    ->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceSubmit)->Name("P1/device_submit_before_present")->Arg(100000)
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
