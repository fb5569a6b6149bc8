// mimosa-capture: the game's own start-up, frame loop and shutdown, headless, on a simulated
// clock, with scripted keys, screenshots and JSON dumps at chosen frames.
//
//   mimosa-capture [--frames N] [--frame-ms MS] [--seed S] [--data DIR]
//                  [--press F:KEY]... [--shot F:FILE.png]... [--dump F:FILE.json]...
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "engine/scene/Inspector.h"
#include "engine/shell/DataFolder.h"
#include "engine/shell/Device.h"
#include "game/RompTitleScene.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Platform.h"

namespace {

const char kUsage[] =
    "usage: mimosa-capture [--frames N] [--frame-ms MS] [--seed S] [--data DIR] "
    "[--press F:KEY]... [--shot F:FILE.png]... [--dump F:FILE.json]...";

struct Options {
    int frames = 600;
    uint32_t frameMs = 16;
    std::optional<uint32_t> seed;
    std::string data;
    std::multimap<int, std::string> presses, shots, dumps;
};

// Controller inputs by name, played on a virtual controller attached before start-up:
// pad-a, pad-b, pad-x, pad-y (buttons 0 to 3) and pad-up, pad-down, pad-left, pad-right (the hat).
int padInput(const std::string& name) {
    static const char* const kNames[] = {"pad-a", "pad-b", "pad-x", "pad-y", "pad-up", "pad-right", "pad-down", "pad-left"};
    for (int i = 0; i < 8; ++i)
        if (name == kNames[i]) return i;
    return -1;
}

bool pressPad(int input, bool down) {
    if (input < 4) platform::input::setVirtualJoystickButton(input, down);
    else platform::input::setVirtualJoystickHat(down ? (input - 4) * 9000 : -1);
    return true;
}

[[noreturn]] void usageError(const std::string& what) {
    std::fprintf(stderr, "mimosa-capture: %s\n%s\n", what.c_str(), kUsage);
    std::exit(2);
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

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) usageError("missing value after " + option);
        const std::string value = argv[++i];
        long long n = 0;
        if (option == "--frames") {
            if (!parseNumber(value, 1, INT_MAX, &n)) usageError("--frames expects a positive number");
            o.frames = static_cast<int>(n);
        } else if (option == "--frame-ms") {
            if (!parseNumber(value, 1, 1000, &n)) usageError("--frame-ms expects 1 to 1000");
            o.frameMs = static_cast<uint32_t>(n);
        } else if (option == "--seed") {
            if (!parseNumber(value, 0, UINT32_MAX, &n)) usageError("--seed expects 0 to 4294967295");
            o.seed = static_cast<uint32_t>(n);
        } else if (option == "--data") {
            o.data = value;
        } else if (option == "--press") {
            auto press = parseFrameArgument(option, value);
            if (padInput(press.second) < 0 && platform::input::keyCodeForName(press.second.c_str()) < 0) {
                std::fprintf(stderr, "mimosa-capture: unknown key \"%s\" in --press %s (SDL key names: space, z, left, return, ...; pad-a, pad-b, pad-x, pad-y, pad-up, pad-down, pad-left, pad-right)\n",
                             press.second.c_str(), value.c_str());
                std::exit(2);
            }
            o.presses.insert(press);
        } else if (option == "--shot") {
            o.shots.insert(parseFrameArgument(option, value));
        } else if (option == "--dump") {
            o.dumps.insert(parseFrameArgument(option, value));
        } else {
            usageError("unknown option " + option);
        }
    }
    return o;
}

class CaptureHooks final : public brindle::FrameHooks {
public:
    CaptureHooks(const Options& options, platform::SimulatedClock& clock)
        : options_(options), clock_(clock) {}

    void beforeFrame(int frame) override {
        clock_.advance(options_.frameMs);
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
            std::string error;
            if (d.capturedFrame().empty() ||
                !platform::image::savePng(it->second, d.capturedFrame().data(), d.capturedWidth(),
                                          d.capturedHeight(), &error))
                fail("cannot write the screenshot " + it->second + ": " + error);
        }
        auto [dumpBegin, dumpEnd] = options_.dumps.equal_range(frame);
        for (auto it = dumpBegin; it != dumpEnd; ++it) {
            std::ofstream out(it->second);
            out << brindle::inspectEngine(frame).dump(2) << '\n';
            if (!out) fail("cannot write the dump " + it->second);
        }
    }

    bool stopAfter(int frame) override { return quit_ || frame >= options_.frames; }
    bool failed() const { return failed_; }

private:
    void fail(const std::string& message) {
        std::fprintf(stderr, "mimosa-capture: %s\n", message.c_str());
        failed_ = true;
    }

    bool inject(const std::string& key, bool down) {
        if (padInput(key) >= 0) return pressPad(padInput(key), down);
        if (platform::input::injectKey(key.c_str(), down)) return true;
        fail("cannot press the key " + key);
        return false;
    }

    const Options& options_;
    platform::SimulatedClock& clock_;
    bool failed_ = false;
    bool quit_ = false;
};

// Output files are named relative to where the tool was started, not to --data.
void makeAbsolute(std::multimap<int, std::string>& files) {
    for (auto& [frame, path] : files) path = std::filesystem::absolute(path).string();
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parse(argc, argv);
    makeAbsolute(options.shots);
    makeAbsolute(options.dumps);
    std::string error;
    if (!brindle::enterDataFolder(options.data, &error)) {
        std::fprintf(stderr, "mimosa-capture: %s\n", error.c_str());
        return 2;
    }

    // The input manager looks for a controller once, at start-up.
    for (const auto& [frame, key] : options.presses)
        if (padInput(key) >= 0 && !platform::input::attachVirtualJoystick()) {
            std::fprintf(stderr, "mimosa-capture: cannot attach the virtual controller for --press %d:%s\n", frame, key.c_str());
            return 2;
        }

    platform::SimulatedClock clock;
    CaptureHooks hooks(options, clock);
    brindle::RunOptions run;
    run.headless = true;
    run.clock = &clock;
    run.hooks = &hooks;
    run.seed = options.seed;
    run.createFirstScene = [] { return static_cast<brindle::Scene*>(romp::RompTitleScene::create()); };
    const int status = brindle::runApplication(run);
    return status != 0 ? status : (hooks.failed() ? 1 : 0);
}
