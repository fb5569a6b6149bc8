// mimosa-first-frame: the game's own start-up up to its first presented frame, then a quit
// request and the game's normal way out of its loop and shut-down. Says "presented" on stdout
// right after that frame's present, so that a benchmark can time a fresh process from its
// start to the first picture and to its exit. --headless runs it the way mimosa-capture does
// (dummy drivers, software renderer, simulated clock); --without font-ahead, prefetch or
// deferred-audio does that start-up work in line instead of on its thread. Exits with 3 when
// the quit request did not end the loop at the next frame, 2 for an unknown argument.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Shell.h"
#include "engine/core/DataFolder.h"
#include "game/RompBestScore.h"
#include "game/RompTitleScene.h"
#include "platform/Platform.h"

namespace {

class FirstFrame final : public brindle::FrameHooks {
public:
    void afterFrame(int frame) override {
        if (frame != 1) return;
        std::fputs("presented\n", stdout);
        std::fflush(stdout);
        platform::requestQuit();  // as a closed window asks
    }
    bool stopAfter(int frame) override {
        ignored_ = frame >= 2;
        return ignored_;
    }
    bool quitIgnored() const { return ignored_; }

private:
    bool ignored_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    brindle::StartupThreads threads;
    for (int i = 1; i < argc; ++i) {
        const bool without = std::strcmp(argv[i], "--without") == 0 && i + 1 < argc;
        const char* what = without ? argv[++i] : "";
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
        else if (std::strcmp(what, "font-ahead") == 0) threads.fontAhead = false;
        else if (std::strcmp(what, "prefetch") == 0) threads.prefetch = false;
        else if (std::strcmp(what, "deferred-audio") == 0) threads.deferredAudio = false;
        else {
            std::fprintf(stderr, "mimosa-first-frame: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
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
    run.userFolder = romp::kUserFolder;
    run.threads = threads;
    const int status = brindle::runApplication(run);
    if (status == 0 && hooks.quitIgnored()) {
        std::fprintf(stderr, "mimosa-first-frame: the quit request did not end the loop\n");
        return 3;
    }
    return status;
}
