// mimosa-rush: the game in a window. It finds its data beside its own executable; --data
// names another folder. --record keeps the play as a replay (app/Replay.h) for
// mimosa-capture --replay, --record-dump the engine's state after its last frame.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/Replay.h"
#include "app/Shell.h"
#include "engine/core/DataFolder.h"
#include "engine/shell/EngineDump.h"
#include "game/RompBestScore.h"
#include "game/RompTitleScene.h"
#include "platform/Files.h"
#include "platform/Platform.h"

#ifndef MIMOSA_VERSION
#define MIMOSA_VERSION "unknown"
#endif

namespace {

const char kUsage[] =
    "usage: mimosa-rush [--data DIR] [--record FILE] [--record-dump FILE]\n"
    "\n"
    "Mimosa Rush, a two-lane arcade game. Space jumps between the lanes, Z strikes forward;\n"
    "catch the girls, knock the enemies away, keep your three hearts. Close the window to quit.\n"
    "\n"
    "  --data DIR          the folder holding texture/ and sound/ (default: found beside the\n"
    "                      program, data/ in the build tree or ../share/mimosa-rush once installed)\n"
    "  --record FILE       keep the play as a replay: the seed, each frame's measured time and\n"
    "                      its input, written when the window closes; mimosa-capture --replay\n"
    "                      FILE plays it again, frame for frame\n"
    "  --record-dump FILE  when the window closes, the engine's state after the last frame as\n"
    "                      JSON, as mimosa-capture --dump writes it\n"
    "  --help              show this text and exit\n"
    "  --version           show the version and exit\n";

// Writes the replay and the last frame's dump once the loop has ended, before shut-down.
class RecordHooks final : public brindle::FrameHooks {
public:
    RecordHooks(brindle::ReplayRecorder* recorder, std::string replayPath, std::string dumpPath)
        : recorder_(recorder), replayPath_(std::move(replayPath)), dumpPath_(std::move(dumpPath)) {}

    void timed(int frame, int32_t durationMs) override {
        if (recorder_) recorder_->timed(frame, durationMs);
    }

    void afterLoop(int lastFrame) override {
        std::string error;
        if (recorder_ && lastFrame > 0) {
            // The frame the quit request ended was never run: the replay holds the frames that were.
            brindle::Replay replay = recorder_->replay();
            replay.frames.resize(static_cast<size_t>(lastFrame));
            if (!platform::files::replaceFile(replayPath_, brindle::formatReplay(replay), &error))
                fail("the replay is lost: " + error);
        }
        if (!dumpPath_.empty() && lastFrame > 0 &&
            !platform::files::replaceFile(dumpPath_, brindle::inspectEngine(lastFrame).dump(2) + '\n', &error))
            fail("the last frame's dump is lost: " + error);
    }

    bool failed() const { return failed_; }

private:
    void fail(const std::string& message) {
        std::fprintf(stderr, "mimosa-rush: %s\n", message.c_str());
        platform::showMessageBox("Mimosa Rush", ("mimosa-rush: " + message).c_str());
        failed_ = true;
    }

    brindle::ReplayRecorder* recorder_;
    std::string replayPath_, dumpPath_;
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::string data, record, recordDump;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("mimosa-rush %s\n", MIMOSA_VERSION);
            return 0;
        }
        std::string* value = std::strcmp(argv[i], "--data") == 0          ? &data
                             : std::strcmp(argv[i], "--record") == 0      ? &record
                             : std::strcmp(argv[i], "--record-dump") == 0 ? &recordDump
                                                                          : nullptr;
        if (value && i + 1 < argc && argv[i + 1][0] != '\0') {
            *value = argv[++i];
            continue;
        }
        std::fprintf(stderr, "mimosa-rush: %s %s\n%s", value ? "missing value after" : "unknown option", argv[i], kUsage);
        return 2;
    }
    // The files are named relative to where the program started, not to the data folder.
    std::error_code ec;
    if (!record.empty()) record = std::filesystem::absolute(record, ec).string();
    if (!recordDump.empty()) recordDump = std::filesystem::absolute(recordDump, ec).string();
    std::string error;
    if (!brindle::enterDataFolder(data, &error)) {
        std::fprintf(stderr, "mimosa-rush: %s\n", error.c_str());
        return 2;
    }

    brindle::RunOptions options;
    options.createFirstScene = [] { return static_cast<brindle::Scene*>(romp::RompTitleScene::create()); };
    options.firstNeeds = romp::RompTitleScene::firstNeeds();
    options.userFolder = romp::kUserFolder;
    std::unique_ptr<brindle::ReplayRecorder> recorder;
    if (!record.empty()) {
        // A play is replayed from its seed: one is drawn here, where the game would draw its own.
        const uint32_t seed = std::random_device{}();
        recorder = std::make_unique<brindle::ReplayRecorder>(seed);
        options.seed = seed;
        options.input = recorder.get();
    }
    RecordHooks hooks(recorder.get(), record, recordDump);
    options.hooks = &hooks;
    const int status = brindle::runApplication(options);
    return status != 0 ? status : (hooks.failed() ? 1 : 0);
}
