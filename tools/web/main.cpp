// The game in a browser page: the same start-up, frames and shut-down as on the other systems,
// one frame per animation frame instead of a loop that waits.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/Shell.h"
#include "engine/shell/DataFolder.h"
#include "game/RompTitleScene.h"

namespace {

// A frame runs in the animation frame that finds its period (nearly) out. The browser's frames
// come at the display's refresh with some jitter, so a frame is not put off to the next
// animation frame for the last few milliseconds of its period: at 60 Hz every animation frame
// runs one, above that some are skipped.
constexpr uint32_t kEarlyMs = 4;

std::unique_ptr<brindle::FrameLoop> gLoop;

void animationFrame() {
    if (gLoop->msUntilDue() > kEarlyMs) return;
    if (!gLoop->runFrame()) {
        emscripten_cancel_main_loop();
        gLoop->finish();
    }
}

}  // namespace

int main() {
    std::string error;
    if (!brindle::enterDataFolder("", &error)) {
        std::fprintf(stderr, "mimosa-rush: %s\n", error.c_str());
        return 2;
    }
    brindle::RunOptions options;
    options.createFirstScene = [] { return static_cast<brindle::Scene*>(romp::RompTitleScene::create()); };
    options.firstNeeds = romp::RompTitleScene::firstNeeds();
    gLoop = std::make_unique<brindle::FrameLoop>(options);
    if (!gLoop->start()) return 1;
    emscripten_set_main_loop(animationFrame, 0, false);
    return 0;
}
