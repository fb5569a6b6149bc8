// The game in a browser page: the same start-up, frames and shut-down as on the other systems,
// one frame per animation frame instead of a loop that waits. With index.html?capture=ARGS the
// page runs the capture runner instead (the command line of mimosa-capture, URL-encoded) and
// hands its exit status and output files to the page as window.mimosaCapture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/Shell.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/core/DataFolder.h"
#include "engine/shell/EngineDump.h"
#include "game/RompTitleScene.h"
#include "platform/Page.h"
#include "tools/capture/Capture.h"

namespace {

// A frame runs in the animation frame that finds its period (nearly) out. The browser's frames
// come at the display's refresh with some jitter, so a frame is not put off to the next
// animation frame for the last few milliseconds of its period: at 60 Hz every animation frame
// runs one, above that some are skipped.
constexpr uint32_t kEarlyMs = 4;

std::unique_ptr<brindle::FrameLoop> gLoop;

bool animationFrame() {
    if (gLoop->msUntilDue() > kEarlyMs) return true;
    if (gLoop->runFrame()) return true;
    gLoop->finish();
    return false;
}

int runGame() {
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
    platform::page::setInspector([] { return brindle::inspectEngine(0).dump(); });
    platform::page::runFrames(animationFrame);
    return 0;
}

// --- the capture runner -----------------------------------------------------------------

// Where the runner's output files go: the names it is given are taken relative to this folder,
// and everything under it is handed to the page at the end.
constexpr char kOutputFolder[] = "/capture";
// The runner's frames take turns with the browser: an animation frame runs frames for this
// long, so that the page stays responsive (and its tests' questions are answered) meanwhile.
constexpr double kCaptureSliceMs = 30.0;

std::optional<capture::Run> gRun;


void finishCapture(int status) { platform::page::publishFiles(status, kOutputFolder); }

bool captureFrames() {
    const double until = platform::page::now() + kCaptureSliceMs;
    while (platform::page::now() < until) {
        if (!gRun->runFrame()) {
            const int status = gRun->finish();
            gRun.reset();
            finishCapture(status);
            return false;
        }
    }
    return true;
}

// The command line as a shell would split it: words between blanks, "double" or 'single'
// quotes around a word with blanks in it.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : line) {
        if (quote) {
            if (c == quote) quote = 0;
            else word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

int runCapture(const std::string& line) {
    mkdir(kOutputFolder, 0755);
    if (chdir(kOutputFolder) != 0) {
        std::fprintf(stderr, "mimosa-capture: cannot enter %s\n", kOutputFolder);
        finishCapture(1);
        return 1;
    }
    std::vector<std::string> words = splitWords(line);
    words.insert(words.begin(), "mimosa-capture");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    try {
        gRun.emplace(capture::parse(static_cast<int>(words.size()), argv.data()));
    } catch (const capture::Exit& exit) {
        finishCapture(exit.status);
        return exit.status;
    }
    if (!gRun->start()) {
        const int status = gRun->finish();
        gRun.reset();
        finishCapture(status);
        return status;
    }
    platform::page::runFrames(captureFrames);
    return 0;
}

// --- the sprite benchmark ------------------------------------------------------------------

// index.html?bench=N: the benchmarks' P1 frame, N textured sprites each running
// RepeatForever(Spawn(MoveBy, RotateBy)), through the engine's whole frame (tick, clear,
// drawing, present) in the real frame loop. Each frame's work is timed; the median of frames
// 31 to 150 is handed to the page as window.mimosaBench = {sprites, frameMs, frames}.
class SpriteScene : public brindle::Scene {
public:
    static SpriteScene* create(int count) {
        auto* scene = brindle::makeRegistered<SpriteScene>();
        scene->init();
        for (int i = 0; i < count; ++i) {
            brindle::Sprite* s = brindle::Sprite::create("default", 5, {16, 16});
            s->position = {static_cast<float>(i % 700) - 350, static_cast<float>(i / 700 % 500) - 250};
            scene->addChild(s);
            s->runAction(brindle::RepeatForever::create(brindle::Spawn::create(
                brindle::MoveBy::create({6.0f, 3.0f}, 2.0f), brindle::RotateBy::create(90.0f, 2.0f))));
        }
        return scene;
    }
};

int gSprites = 0;
std::vector<double> gFrameMs, gStarts;

double medianAfterWarmUp(const std::vector<double>& values) {
    std::vector<double> kept(values.begin() + std::min<size_t>(30, values.size()), values.end());
    std::sort(kept.begin(), kept.end());
    return kept.empty() ? 0 : kept[kept.size() / 2];
}

// Each frame's own work (what the page's thread spends on it, the GL calls' submission
// included; the rasterising happens in the browser's GPU process) and the time from one
// frame's start to the next (the display's pace bounds it from below).
bool benchFrame() {
    const double start = platform::page::now();
    const bool more = gLoop->runFrame();
    gFrameMs.push_back(platform::page::now() - start);
    gStarts.push_back(start);
    if (more && gFrameMs.size() < 150) return true;
    gLoop->finish();
    std::vector<double> intervals;
    for (size_t i = 1; i < gStarts.size(); ++i) intervals.push_back(gStarts[i] - gStarts[i - 1]);
    platform::page::publishValue("mimosaBench", "{\"sprites\": " + std::to_string(gSprites) + ", \"frameMs\": " +
                                                    std::to_string(medianAfterWarmUp(gFrameMs)) +
                                                    ", \"intervalMs\": " + std::to_string(medianAfterWarmUp(intervals)) +
                                                    ", \"frames\": " + std::to_string(gFrameMs.size()) + "}");
    return false;
}

int runBench(int sprites) {
    std::string error;
    if (!brindle::enterDataFolder("", &error)) return 2;
    gSprites = sprites;
    brindle::RunOptions options;
    options.createFirstScene = [sprites] { return static_cast<brindle::Scene*>(SpriteScene::create(sprites)); };
    gLoop = std::make_unique<brindle::FrameLoop>(options);
    if (!gLoop->start()) return 1;
    platform::page::runFrames(benchFrame);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--capture") == 0) return runCapture(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--bench") == 0) return runBench(std::max(1, std::atoi(argv[2])));
    return runGame();
}
