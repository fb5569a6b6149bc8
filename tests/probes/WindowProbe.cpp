// mimosa-window-probe: the game in a real window, started as mimosa-rush starts it, printing
// the mouse debug line on stdout ("frame N mouse(x, y)") whenever a frame's line differs
// from the last one printed. For the real-window tests; it ends when its window is closed.
#include <cstdio>
#include <string>

#include "app/Shell.h"
#include "engine/render/DebugText.h"
#include "game/RompTitleScene.h"

namespace {

class PrintMouseLine final : public brindle::FrameHooks {
public:
    void afterFrame(int frame) override {
        for (const std::string& text : brindle::debugTextFrameTexts()) {
            if (text.rfind("mouse(", 0) != 0 || text == last_) continue;
            last_ = text;
            std::printf("frame %d %s\n", frame, text.c_str());
            std::fflush(stdout);
        }
    }

private:
    std::string last_;
};

}  // namespace

int main() {
    PrintMouseLine hooks;
    brindle::RunOptions options;
    options.hooks = &hooks;
    options.createFirstScene = [] { return static_cast<brindle::Scene*>(romp::RompTitleScene::create()); };
    options.firstNeeds = romp::RompTitleScene::firstNeeds();
    return brindle::runApplication(options);
}
