// mimosa-first-frame: the game's own start-up up to its first presented frame, then its normal
// shutdown. Says "presented" on stdout right after that frame's present, so that a benchmark
// can time a fresh process from its start to the first picture. --headless runs it the way
// mimosa-capture does (dummy drivers, software renderer, simulated clock).
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Shell.h"
#include "engine/shell/DataFolder.h"
#include "game/RompTitleScene.h"

namespace {

class FirstFrame final : public brindle::FrameHooks {
public:
    void afterFrame(int frame) override {
        if (frame != 1) return;
        std::fputs("presented\n", stdout);
        std::fflush(stdout);
    }
    bool stopAfter(int frame) override { return frame >= 1; }
};

}  // namespace

int main(int argc, char** argv) {
    const bool headless = argc > 1 && std::strcmp(argv[1], "--headless") == 0;
    // As mimosa-rush does: the data folder found beside the executable.
    std::string error;
    if (!brindle::enterDataFolder({}, &error)) {
        std::fprintf(stderr, "mimosa-first-frame: %s\n", error.c_str());
        return 2;
    }
    platform::SimulatedClock simulated;
    FirstFrame hooks;
    brindle::RunOptions run;
    run.headless = headless;
    if (headless) run.clock = &simulated;
    run.hooks = &hooks;
    run.seed = 1;
    run.createFirstScene = [] { return static_cast<brindle::Scene*>(romp::RompTitleScene::create()); };
    run.firstNeeds = romp::RompTitleScene::firstNeeds();
    return brindle::runApplication(run);
}
