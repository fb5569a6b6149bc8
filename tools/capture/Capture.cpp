// The capture runner: its command line, the hooks that press keys and write shots and dumps,
// and the run a frame at a time (see Capture.h).
#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/capture/Capture.h"

#include "app/Shell.h"
#include "engine/core/DataFolder.h"
#include "engine/shell/EngineDump.h"
#include "engine/shell/Device.h"
#include "game/RompBestScore.h"
#include "game/RompTitleScene.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Platform.h"

namespace capture {
namespace {

// The longest run: 100,000 frames, almost 27 minutes of game time at 16 ms where a whole game
// takes a few thousand, so that a mistyped count fails at once instead of running for days.
// Even with --frame-ms at its 1000 ms limit the simulated millisecond clock stays far below
// the 2^32 where it would wrap.
constexpr int kMaxFrames = 100000;

const char kUsage[] =
    "usage: mimosa-capture [--frames N] [--frame-ms MS] [--seed S] [--data DIR] [--profile DIR]\n"
    "                      [--replay FILE] [--press F:KEY]... [--shot F:FILE.png]... [--dump F:FILE.json]...\n"
    "       mimosa-capture --help";

// Controller inputs by name, played on a virtual controller attached before start-up:
// pad-a, pad-b, pad-x, pad-y (buttons 0 to 3) and pad-up, pad-right, pad-down, pad-left (the hat).
const char* const kPadNames[] = {"pad-a", "pad-b", "pad-x", "pad-y", "pad-up", "pad-right", "pad-down", "pad-left"};

int padInput(const std::string& name) {
    for (int i = 0; i < 8; ++i)
        if (name == kPadNames[i]) return i;
    return -1;
}

bool pressPad(int input, bool down) {
    if (input < 4) platform::input::setVirtualJoystickButton(input, down);
    else platform::input::setVirtualJoystickHat(down ? (input - 4) * 9000 : -1);
    return true;
}

// The inputs --press can name. Another kind of input is one more row: what --help calls it,
// its names, and how to press and release one.
struct PressableInput {
    const char* what;
    std::vector<std::string> (*names)();
    bool (*accepts)(const std::string& name);
    bool (*inject)(const std::string& name, bool down);
};

const PressableInput kPressable[] = {
    {"keyboard keys, by SDL's key names (any case; quote a name with a space)",
     platform::input::keyNames,
     [](const std::string& name) { return platform::input::keyCodeForName(name.c_str()) >= 0; },
     [](const std::string& name, bool down) { return platform::input::injectKey(name.c_str(), down); }},
    {"controller buttons and the d-pad, on a virtual controller",
     [] { return std::vector<std::string>(std::begin(kPadNames), std::end(kPadNames)); },
     [](const std::string& name) { return padInput(name) >= 0; },
     [](const std::string& name, bool down) { return pressPad(padInput(name), down); }},
};

const PressableInput* pressableFor(const std::string& name) {
    for (const PressableInput& input : kPressable)
        if (input.accepts(name)) return &input;
    return nullptr;
}

void printHelp() {
    std::printf("%s\n\n", kUsage);
    std::printf(
        "Runs the game headless on a simulated clock for N frames, pressing keys and writing\n"
        "screenshots and dumps of the node tree at chosen frames (frames count from 1; every F\n"
        "must lie within the run).\n\n"
        "  --frames N          frames to run, 1 to %d (default 600)\n"
        "  --frame-ms MS       milliseconds the clock moves before each frame, 1 to 1000\n"
        "                      (default 16); the loop still waits out its period of 1/60 s\n"
        "                      (frames 17, 17 and 16 ms apart)\n"
        "  --seed S            seed of the game's random source, 0 to 4294967295\n"
        "                      (default: a fresh one each run)\n"
        "  --data DIR          the data folder (texture/, sound/); default: data/ beside the\n"
        "                      program, or ../share/mimosa-rush once installed\n"
        "  --profile DIR       keep the best score and the caches in DIR (DIR/mimosa-rush/),\n"
        "                      made if missing; without it each run has a fresh, empty\n"
        "                      profile of its own, removed at the end, so the same arguments\n"
        "                      give the same dumps and the user's own files are never read\n"
        "                      or written\n"
        "  --replay FILE       play a replay mimosa-rush --record wrote: its seed, frame times\n"
        "                      and input, frame for frame; the run is as long as the replay\n"
        "                      unless --frames asks for fewer; no --seed, --frame-ms, --press\n"
        "  --press F:KEY       KEY goes down before frame F's input and up before F+1's\n"
        "  --shot F:FILE.png   the picture of frame F as a PNG\n"
        "  --dump F:FILE.json  the engine's state after frame F as JSON\n"
        "  -h, --help          this text\n\n"
        "Output files are named relative to the folder the tool started in, their folders made\n"
        "as needed; each is written whole or not at all. Exit status: 0 on success, 1 when the\n"
        "game could not start or a file could not be written, 2 for a bad command line or data\n"
        "folder, 3 when the game stopped with a fatal error.\n",
        kMaxFrames);
    for (const PressableInput& input : kPressable) {
        std::printf("\n--press takes %s:\n", input.what);
        // In columns rather than a list, since "," and "Keypad ," are names too.
        const std::vector<std::string> names = input.names();
        for (size_t i = 0; i < names.size(); ++i) {
            const bool rowEnds = i % 5 == 4 || i + 1 == names.size();
            std::printf(rowEnds ? "%s%s\n" : "%s%-14s", i % 5 == 0 ? "  " : "", names[i].c_str());
        }
    }
}



[[noreturn]] void usageError(const std::string& what) {
    std::fprintf(stderr, "mimosa-capture: %s\n%s\n", what.c_str(), kUsage);
    throw Exit{2};
}

// A well-formed request that cannot be served: one line, where the usage would not help.
[[noreturn]] void refuse(const std::string& what) {
    std::fprintf(stderr, "mimosa-capture: %s\n", what.c_str());
    throw Exit{2};
}

bool parseNumber(const std::string& text, long long low, long long high, long long* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *out = v;
    return true;
}

// "F:VALUE" with F a frame number of at least 1.
std::pair<int, std::string> parseFrameArgument(const std::string& option, const std::string& text) {
    const auto colon = text.find(':');
    long long frame = 0;
    if (colon == std::string::npos || !parseNumber(text.substr(0, colon), 1, INT_MAX, &frame) ||
        colon + 1 == text.size())
        usageError(option + " expects FRAME:VALUE, got \"" + text + "\"");
    return {static_cast<int>(frame), text.substr(colon + 1)};
}

// A request for a frame the run never reaches would be dropped without a word.
void refuseBeyondTheRun(const char* option, const std::multimap<int, std::string>& requests,
                        int frames) {
    for (const auto& [frame, value] : requests)
        if (frame > frames)
            refuse(std::string(option) + " " + std::to_string(frame) + ":" + value +
                   " is after the last frame (--frames " + std::to_string(frames) + ")");
}

}  // namespace

Options parse(int argc, char** argv) {
    static const char* const kValueOptions[] = {"--frames", "--frame-ms", "--seed", "--data", "--profile",
                                                "--replay", "--press",    "--shot", "--dump"};
    Options o;
    bool framesGiven = false, frameMsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            printHelp();
            throw Exit{0};
        }
        if (option.empty() || option[0] != '-') usageError("unexpected argument \"" + option + "\"");
        if (std::find(std::begin(kValueOptions), std::end(kValueOptions), option) == std::end(kValueOptions))
            usageError("unknown option " + option);
        if (i + 1 >= argc) usageError("missing value after " + option);
        const std::string value = argv[++i];
        long long n = 0;
        if (option == "--frames") {
            if (!parseNumber(value, 1, kMaxFrames, &n))
                usageError("--frames expects 1 to " + std::to_string(kMaxFrames) + ", got \"" + value + "\"");
            o.frames = static_cast<int>(n);
            framesGiven = true;
        } else if (option == "--frame-ms") {
            if (!parseNumber(value, 1, 1000, &n)) usageError("--frame-ms expects 1 to 1000, got \"" + value + "\"");
            o.frameMs = static_cast<uint32_t>(n);
            frameMsGiven = true;
        } else if (option == "--seed") {
            if (!parseNumber(value, 0, UINT32_MAX, &n))
                usageError("--seed expects 0 to 4294967295, got \"" + value + "\"");
            o.seed = static_cast<uint32_t>(n);
        } else if (option == "--data") {
            o.data = value;
        } else if (option == "--profile") {
            o.profile = value;
        } else if (option == "--replay") {
            o.replayFile = value;
        } else if (option == "--press") {
            auto press = parseFrameArgument(option, value);
            if (!pressableFor(press.second))
                refuse("unknown key name \"" + press.second + "\" in --press " + value +
                       " (mimosa-capture --help lists the names)");
            o.presses.insert(press);
        } else if (option == "--shot") {
            o.shots.insert(parseFrameArgument(option, value));
        } else {
            o.dumps.insert(parseFrameArgument(option, value));
        }
    }
    if (!o.replayFile.empty()) {
        if (o.seed || frameMsGiven || !o.presses.empty())
            usageError("--replay plays the recorded seed, frame times and keys: it takes no --seed, --frame-ms or --press");
        // The replay sets the run's length unless --frames asks for fewer.
        std::string bytes, error;
        constexpr size_t kMostBytes = 64u << 20;  // the longest replay's frames with room to spare
        if (platform::files::readSmallFile(o.replayFile, kMostBytes, &bytes, &error) != platform::files::SmallFile::Read)
            refuse("cannot play the replay " + o.replayFile + ": " + error);
        auto replay = std::make_shared<brindle::Replay>();
        if (!brindle::parseReplay(bytes, replay.get(), &error))
            refuse("cannot play the replay " + o.replayFile + ": " + error);
        const int recorded = static_cast<int>(replay->frames.size());
        if (framesGiven && o.frames > recorded)
            refuse("--frames " + std::to_string(o.frames) + " is more than the replay's " + std::to_string(recorded) +
                   " frames");
        if (!framesGiven) o.frames = recorded;
        o.replay = std::move(replay);
    }
    refuseBeyondTheRun("--press", o.presses, o.frames);
    refuseBeyondTheRun("--shot", o.shots, o.frames);
    refuseBeyondTheRun("--dump", o.dumps, o.frames);
    return o;
}

namespace {

// Screenshots are encoded on worker threads while the game runs on: a frame's PNG takes
// several times as long as the frames between two shots. The frame is copied and queued; each
// worker writes its own queue in order, and a file always goes to the same worker, so two
// shots into one file are written in frame order. A queue holds a few frames at most (the
// game waits for room), which bounds the memory they take. finish() waits for every file.
class ShotWriter {
public:
    explicit ShotWriter(int workers) : queues_(static_cast<size_t>(workers)) {
        try {
            for (size_t i = 0; i < queues_.size(); ++i) threads_.emplace_back([this, i] { run(queues_[i]); });
        } catch (const std::system_error&) {
            // No threads to be had (a browser page has none): the shots are written as they come.
            finish();
            inline_ = true;
        }
    }
    ~ShotWriter() { finish(); }
    ShotWriter(const ShotWriter&) = delete;
    ShotWriter& operator=(const ShotWriter&) = delete;

    void write(int frame, const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
        if (inline_) {
            std::string error;
            if (!platform::image::savePngFast(path, pixels.data(), width, height, &error))
                failures_.emplace(frame, "--shot " + std::to_string(frame) + ": " + error);
            return;
        }
        Queue& q = queues_[std::hash<std::string>{}(path) % queues_.size()];
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [&] { return q.jobs.size() < kQueuedPerWorker; });
        q.jobs.push_back(Job{frame, path, pixels, width, height});
        work_.notify_all();
    }

    // Waits for every queued file and ends the workers; returns what failed, in frame order.
    std::vector<std::string> finish() {
        if (inline_) {
            std::vector<std::string> messages;
            for (auto& [frame, message] : failures_) messages.push_back(message);
            failures_.clear();
            return messages;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
        std::vector<std::string> messages;
        for (auto& [frame, message] : failures_) messages.push_back(message);
        failures_.clear();
        return messages;
    }

private:
    static constexpr size_t kQueuedPerWorker = 2;
    struct Job {
        int frame;
        std::string path;
        std::vector<uint32_t> pixels;
        int width, height;
    };
    struct Queue {
        std::deque<Job> jobs;
    };

    void run(Queue& q) {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                work_.wait(lock, [&] { return closing_ || !q.jobs.empty(); });
                if (q.jobs.empty()) return;  // closing, and nothing left
                job = std::move(q.jobs.front());
                q.jobs.pop_front();
            }
            room_.notify_all();
            std::string error;
            if (!platform::image::savePngFast(job.path, job.pixels.data(), job.width, job.height, &error)) {
                std::lock_guard<std::mutex> lock(mutex_);
                failures_.emplace(job.frame, "--shot " + std::to_string(job.frame) + ": " + error);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable work_, room_;
    std::vector<Queue> queues_;
    std::vector<std::thread> threads_;
    std::multimap<int, std::string> failures_;
    bool closing_ = false;
    bool inline_ = false;
};

}  // namespace

class CaptureHooks final : public brindle::FrameHooks {
public:
    // With a replay its player moves the clock; otherwise the simulated clock moves by --frame-ms.
    CaptureHooks(const Options& options, platform::SimulatedClock& clock, brindle::ReplayPlayer* replay)
        : options_(options), clock_(clock), replay_(replay) {}

    void beforeFrame(int frame) override {
        if (replay_) replay_->beforeFrame(frame);
        else clock_.advance(options_.frameMs);
        const bool shot = options_.shots.count(frame) > 0;
        brindle::device->setCapture(shot);
        brindle::device->setRasterizing(shot);  // the frames nobody keeps skip the rasteriser
    }

    // A key pressed for frame F goes down before F's input update and up before F+1's, as SDL
    // events, so that it reaches the keyboard queue the way a real key does.
    void beforeInput(int frame) override {
        bool injected = false;
        auto [upBegin, upEnd] = options_.presses.equal_range(frame - 1);
        for (auto it = upBegin; it != upEnd; ++it) injected |= inject(it->second, false);
        auto [downBegin, downEnd] = options_.presses.equal_range(frame);
        for (auto it = downBegin; it != downEnd; ++it) injected |= inject(it->second, true);
        if (injected && platform::pumpEvents()) quit_ = true;
    }

    void afterFrame(int frame) override {
        auto [shotBegin, shotEnd] = options_.shots.equal_range(frame);
        for (auto it = shotBegin; it != shotEnd; ++it) {
            const auto& d = *brindle::device;
            if (d.capturedFrame().empty())
                fail("--shot " + std::to_string(frame) + ": cannot write " + it->second +
                     ": the frame could not be read back");
            else
                shots_.write(frame, it->second, d.capturedFrame(), d.capturedWidth(), d.capturedHeight());
        }
        auto [dumpBegin, dumpEnd] = options_.dumps.equal_range(frame);
        for (auto it = dumpBegin; it != dumpEnd; ++it) {
            const std::string text = brindle::inspectEngine(frame).dump(2) + '\n';
            std::string error;
            if (!platform::files::replaceFile(it->second, text, &error))
                fail("--dump " + std::to_string(frame) + ": " + error);
        }
    }

    bool stopAfter(int frame) override { return quit_ || frame >= options_.frames; }
    // Once every shot is written: whether anything failed.
    bool finish() {
        for (const std::string& message : shots_.finish()) fail(message);
        return !failed_;
    }

private:
    void fail(const std::string& message) {
        std::fprintf(stderr, "mimosa-capture: %s\n", message.c_str());
        failed_ = true;
    }

    bool inject(const std::string& key, bool down) {
        const PressableInput* input = pressableFor(key);
        if (input && input->inject(key, down)) return true;
        fail("cannot press the key " + key);
        return false;
    }

    const Options& options_;
    platform::SimulatedClock& clock_;
    brindle::ReplayPlayer* replay_;
    bool failed_ = false;
    bool quit_ = false;
    ShotWriter shots_{2};
};

namespace {

void setVariable(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

// The folders the game keeps the player's files in (the best score, the remembered font) are
// the profile's for this run: --profile's, or a fresh one removed at the end. Set before
// anything reads them; on Windows the data folder follows XDG_DATA_HOME too.
std::filesystem::path gTemporaryProfile;

void removeTemporaryProfile() {
    std::error_code ignored;
    if (!gTemporaryProfile.empty()) std::filesystem::remove_all(gTemporaryProfile, ignored);
}

bool useProfile(const std::string& named, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder;
    if (!named.empty()) {
        folder = fs::absolute(named, ec);
        if (!ec) fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder)) {
            *error = "cannot use the profile folder " + named + ": " + (ec ? ec.message() : "not a folder");
            return false;
        }
    } else {
        const fs::path temp = fs::temp_directory_path(ec);
        if (ec) {
            *error = "no folder for temporary files: " + ec.message();
            return false;
        }
        // A new folder of a name nobody holds: create_directory fails on anything already
        // there, a link included.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && folder.empty(); ++attempt) {
            char name[40];
            std::snprintf(name, sizeof name, "mimosa-capture-%08x%08x", random(), random());
            if (fs::create_directory(temp / name, ec)) folder = temp / name;
            else if (ec && ec != std::errc::file_exists) break;
        }
        if (folder.empty()) {
            *error = "cannot make a temporary profile in " + temp.string() + (ec ? ": " + ec.message() : "");
            return false;
        }
        fs::permissions(folder, fs::perms::owner_all, ec);
        gTemporaryProfile = folder;
        std::atexit(removeTemporaryProfile);
    }
    setVariable("XDG_DATA_HOME", folder.string());
    setVariable("XDG_CACHE_HOME", folder.string());
    return true;
}

// Output files are named relative to where the tool was started, not to --data.
void makeAbsolute(std::multimap<int, std::string>& files) {
    for (auto& [frame, path] : files) path = std::filesystem::absolute(path).string();
}

}  // namespace

Run::Run(Options options) : options_(std::move(options)) {}

Run::~Run() { finish(); }

bool Run::start() {
    makeAbsolute(options_.shots);
    makeAbsolute(options_.dumps);
    std::string error;
    if (!useProfile(options_.profile, &error)) {
        std::fprintf(stderr, "mimosa-capture: %s\n", error.c_str());
        status_ = 2;
        return false;
    }
    if (!brindle::enterDataFolder(options_.data, &error)) {
        std::fprintf(stderr, "mimosa-capture: %s\n", error.c_str());
        status_ = 2;
        return false;
    }
    // A folder named by --data that is no data folder at all (neither texture/ nor sound/) is a
    // mistake on the command line, not a game stopped by a damaged or missing data file.
    std::error_code notThere;
    if (!options_.data.empty() && !std::filesystem::is_directory("texture", notThere) &&
        !std::filesystem::is_directory("sound", notThere)) {
        std::fprintf(stderr, "mimosa-capture: --data %s is not a data folder: it holds no texture/ or sound/\n",
                     options_.data.c_str());
        status_ = 2;
        return false;
    }

    // The input manager looks for a controller once, at start-up.
    for (const auto& [frame, key] : options_.presses)
        if (padInput(key) >= 0 && !platform::input::attachVirtualJoystick()) {
            std::fprintf(stderr, "mimosa-capture: cannot attach the virtual controller for --press %d:%s\n", frame, key.c_str());
            status_ = 2;
            return false;
        }

    if (options_.replay) replay_ = std::make_unique<brindle::ReplayPlayer>(*options_.replay);
    hooks_ = std::make_unique<CaptureHooks>(options_, clock_, replay_.get());
    brindle::RunOptions run;
    run.headless = true;
    run.clock = replay_ ? static_cast<platform::Clock*>(replay_.get()) : &clock_;
    run.hooks = hooks_.get();
    run.seed = replay_ ? std::optional<uint32_t>(replay_->replay().seed) : options_.seed;
    run.input = replay_.get();
    run.createFirstScene = [] { return static_cast<brindle::Scene*>(romp::RompTitleScene::create()); };
    run.firstNeeds = romp::RompTitleScene::firstNeeds();
    run.userFolder = romp::kUserFolder;
    loop_ = std::make_unique<brindle::FrameLoop>(run);
    if (!loop_->start()) {
        status_ = 1;
        return false;
    }
    return true;
}

bool Run::runFrame() { return loop_ && loop_->runFrame(); }

int Run::finish() {
    if (finished_) return status_;
    finished_ = true;
    if (loop_) loop_->finish();
    if (hooks_ && !hooks_->finish() && status_ == 0) status_ = 1;
    return status_;
}

int main(int argc, char** argv) {
    std::optional<Run> run;
    try {
        run.emplace(parse(argc, argv));
    } catch (const Exit& exit) {
        return exit.status;
    }
    if (run->start())
        while (run->runFrame()) {
        }
    return run->finish();
}

}  // namespace capture
