// Label creation at title-screen size: the eight labels the title screen makes (44 glyphs),
// with the shared glyph cache cold (every glyph rasterised, as on the first title screen) and
// warm (only textures and vertex buffers made), and creation plus the first draw. Run from the
// build folder, which holds texture/default.png.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/render/FontCharacterInfo.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/shell/Runtime.h"

namespace {

struct TitleText {
    const char* text;
    float scale;
};
constexpr TitleText kTitleTexts[] = {
    {"ミモザ・ラッシュ！", 0.45f}, {"1", 1.0f}, {"4", 1.0f}, {"5", 1.0f},
    {"PRESS SPACE !!", 0.35f}, {"女の子を捕える", 0.3f}, {"ぎゃらりー", 0.3f},
    {"げいむの説明", 0.3f},
};

// A headless engine for the whole run, started as the game starts; never closed (the process
// ends with the run).
bool startHeadlessEngine() {
    static const bool started = brindle::initRuntime({true, false,
                                                      [] {
                                                          auto* scene = brindle::makeRegistered<brindle::Scene>();
                                                          scene->init();
                                                          return scene;
                                                      },
                                                      1u});
    return started;
}

std::vector<brindle::Label*> createTitleLabels() {
    std::vector<brindle::Label*> labels;
    for (const TitleText& t : kTitleTexts) labels.push_back(brindle::Label::create(t.text, 1000.0f, t.scale));
    return labels;
}

// Labels nobody holds are deleted by the sweep, as at the end of a tick.
void dropLabels(std::vector<brindle::Label*>& labels) {
    for (brindle::Label* l : labels) l->cleanup();
    labels.clear();
    brindle::engineContext->sweep();
}

void run(benchmark::State& state, bool coldCache, bool draw) {
    if (!startHeadlessEngine()) {
        state.SkipWithError("no headless engine (run from the build folder)");
        return;
    }
    brindle::Scene& scene = *brindle::engineContext->currentScene;
    int glyphs = 0;
    for (auto _ : state) {
        if (coldCache) {
            state.PauseTiming();
            brindle::clearGlyphCache();
            state.ResumeTiming();
        }
        std::vector<brindle::Label*> labels = createTitleLabels();
        if (draw) {
            // Two draws: the first shows nothing, the second draws every glyph (and builds the
            // filtered levels the scaled text samples). Presenting, where the software
            // renderer rasterises, is left out.
            for (brindle::Label* l : labels) scene.addChild(l);
            for (int i = 0; i < 2; ++i) scene.drawTree();
        }
        state.PauseTiming();
        glyphs = 0;
        for (brindle::Label* l : labels) glyphs += static_cast<int>(l->glyphs.size());
        if (draw) {
            // Let go of the scene's holds; each label's cleanup lets go of its hold on the scene.
            for (brindle::Label* l : labels) l->release();
            scene.children.clear();
        }
        dropLabels(labels);
        state.ResumeTiming();
    }
    state.counters["glyphs"] = glyphs;
}

void BM_TitleLabelsColdCache(benchmark::State& state) { run(state, true, false); }
void BM_TitleLabelsWarmCache(benchmark::State& state) { run(state, false, false); }
void BM_TitleLabelsColdCacheAndFirstDraws(benchmark::State& state) { run(state, true, true); }

}  // namespace

BENCHMARK(BM_TitleLabelsColdCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleLabelsWarmCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitleLabelsColdCacheAndFirstDraws)->Unit(benchmark::kMillisecond);
