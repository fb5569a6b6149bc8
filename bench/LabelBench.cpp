// P2, the title screen's labels made cold: the font opened, every glyph rasterised and every
// texture the engine makes for them (the labels are drawn once, with the rasteriser off, so
// that each glyph's texture level is made as on the title's first frame), against raw
// baselines that make one SDL texture per unique glyph at the same size. Each iteration is one
// engine run and one raw run in alternating order; the ratio is the median of the pairs.
//  - P2/title_labels_vs_direct_open: the engine with its remembered font choice (every start
//    but the first) against raw FreeType opening the same font file directly.
//  - P2/title_labels_cold: the fontconfig figure: the raw side asks fontconfig for the face
//    every time (FcInitLoadConfigAndFonts and a match); remembered_font:0 is the engine's first
//    start, which asks fontconfig too, remembered_font:1 every later start.
// A warm case (font open, glyphs rasterised, only the records made) is shown beside them
// without a goal.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "Paired.h"
#include "engine/core/EngineContext.h"
#include "engine/render/FontCharacterInfo.h"
#include "engine/scene/Label.h"
#include "engine/shell/Device.h"
#include "platform/sdl/Renderer.h"
#include "raw/RawBaselines.h"
#include "support/Support.h"

namespace {

struct TitleText {
    const char* text;
    const char16_t* utf16;
    float scale;
};
// The eight labels of the title screen (44 glyphs).
constexpr TitleText kTitleTexts[] = {
    {"ミモザ・ラッシュ！", u"ミモザ・ラッシュ！", 0.45f}, {"1", u"1", 1.0f}, {"4", u"4", 1.0f},
    {"5", u"5", 1.0f}, {"PRESS SPACE !!", u"PRESS SPACE !!", 0.35f},
    {"女の子を捕える", u"女の子を捕える", 0.3f}, {"ぎゃらりー", u"ぎゃらりー", 0.3f},
    {"げいむの説明", u"げいむの説明", 0.3f},
};

std::vector<brindle::Label*> createTitleLabels() {
    std::vector<brindle::Label*> labels;
    for (const TitleText& t : kTitleTexts) labels.push_back(brindle::Label::create(t.text, 1000.0f, t.scale));
    return labels;
}

// The labels made and drawn once, fully revealed, with the rasteriser off: every texture the
// title's first frames make for them exists afterwards. The holder goes with the labels.
std::vector<brindle::Label*> createAndDrawTitleLabels(brindle::Node** holder) {
    std::vector<brindle::Label*> labels = createTitleLabels();
    *holder = brindle::Node::create();
    for (brindle::Label* l : labels) {
        l->revealed = static_cast<float>(l->glyphs.size());
        (*holder)->addChild(l);
    }
    brindle::device->setRasterizing(false);
    (*holder)->drawTree();
    brindle::device->flush();
    brindle::device->setRasterizing(true);
    return labels;
}

// Labels nobody holds are deleted by the sweep, as at the end of a tick.
int dropLabels(std::vector<brindle::Label*>& labels) {
    int glyphs = 0;
    for (brindle::Label* l : labels) {
        glyphs += static_cast<int>(l->glyphs.size());
        l->cleanup();
    }
    labels.clear();
    brindle::engineContext->sweep();
    return glyphs;
}

// A cache folder of the benchmark's own for the font's remembered choice, for one benchmark.
class ChoiceFolder {
public:
    ChoiceFolder()
        : folder_(std::filesystem::temp_directory_path() / ("mimosa-bench-cache-" + std::to_string(getpid()))) {
        if (const char* old = std::getenv("XDG_CACHE_HOME")) old_ = old, hadOld_ = true;
        setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
    }
    ~ChoiceFolder() {
        if (hadOld_) setenv("XDG_CACHE_HOME", old_.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // The game's own file goes; fontconfig's caches stay, as on a player's first start.
    void forget() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_ / "mimosa-rush", ignored);
    }

private:
    std::filesystem::path folder_;
    std::string old_;
    bool hadOld_ = false;
};

// One engine run and one raw run per iteration, alternating which goes first.
void runColdPairs(benchmark::State& state, bool remembered, const std::string& rawFontFile, int rawFaceIndex) {
    ChoiceFolder choice;
    testing_support::HeadlessEngine engine;
    std::vector<std::u16string> texts;
    for (const TitleText& t : kTitleTexts) texts.emplace_back(t.utf16);
    void* renderer = platform::gfx::sdlRenderer(*brindle::device);
    std::string error;
    if (!raw::titleGlyphs(renderer, texts, rawFontFile, rawFaceIndex, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    bench::Pairs pairs;
    bool engineFirst = true;
    int glyphs = 0, rawTextures = 0;
    for (auto _ : state) {
        double engineMs = 0, rawMs = 0;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == engineFirst) {
                brindle::closePlatformFont();
                if (!remembered) choice.forget();
                brindle::Node* holder = nullptr;
                const auto t0 = bench::Clock::now();
                std::vector<brindle::Label*> labels = createAndDrawTitleLabels(&holder);
                engineMs = bench::millisecondsBetween(t0, bench::Clock::now());
                holder->cleanup();
                glyphs = dropLabels(labels);
            } else {
                const auto t0 = bench::Clock::now();
                auto made = raw::titleGlyphs(renderer, texts, rawFontFile, rawFaceIndex, &error);
                rawMs = bench::millisecondsBetween(t0, bench::Clock::now());
                rawTextures = made ? made->count() : 0;
            }
        }
        engineFirst = !engineFirst;
        pairs.add(engineMs, rawMs);
        state.SetIterationTime(engineMs / 1000);
    }
    pairs.report(state, "", 1.5);
    state.counters["glyphs"] = glyphs;
    state.counters["raw_textures"] = rawTextures;
}

void BM_P2_TitleLabelsVsDirectOpen(benchmark::State& state) {
    int faceIndex = 0;
    const std::string file = raw::matchTitleFont(&faceIndex);
    if (file.empty()) {
        state.SkipWithError("fontconfig finds no face for the game's font");
        return;
    }
    runColdPairs(state, true, file, faceIndex);
}

void BM_P2_TitleLabelsCold(benchmark::State& state) { runColdPairs(state, state.range(0) != 0, {}, 0); }

void BM_P2_TitleLabelsWarm(benchmark::State& state) {
    testing_support::HeadlessEngine engine;
    std::vector<brindle::Label*> warmUp = createTitleLabels();
    dropLabels(warmUp);
    for (auto _ : state) {
        std::vector<brindle::Label*> labels = createTitleLabels();
        state.PauseTiming();
        dropLabels(labels);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_P2_TitleLabelsVsDirectOpen)->Name("P2/title_labels_vs_direct_open")
    ->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P2_TitleLabelsCold)->Name("P2/title_labels_cold")->ArgName("remembered_font")->Arg(1)->Arg(0)
    ->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_P2_TitleLabelsWarm)->Name("P2/title_labels_warm")->Unit(benchmark::kMillisecond);
