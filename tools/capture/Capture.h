// The capture runner of mimosa-capture, shared with the browser build's page runner: the game's
// own start-up, frame loop and shutdown, headless, on a simulated clock, with scripted keys,
// screenshots and JSON dumps at chosen frames. A run goes a frame at a time, so that a page can
// give the browser its turn between frames.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/Replay.h"
#include "app/Shell.h"
#include "platform/Clock.h"

namespace capture {

// Ends the run before it starts: --help (status 0) or a bad command line (2), once the
// message is on stderr.
struct Exit {
    int status;
};

struct Options {
    int frames = 600;
    uint32_t frameMs = 16;
    std::optional<uint32_t> seed;
    std::string data;
    std::string profile;  // --profile; empty: a fresh temporary one, removed at the end
    std::string replayFile;  // --replay, played back instead of --press, --seed and --frame-ms
    std::shared_ptr<const brindle::Replay> replay;  // read from it by parse
    std::multimap<int, std::string> presses, shots, dumps;
};

// The command line; throws Exit for --help and for anything it refuses.
Options parse(int argc, char** argv);

class CaptureHooks;

class Run {
public:
    explicit Run(Options options);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Everything before the first frame: output names made absolute (relative to the working
    // folder now), the profile, the data folder, the virtual controller, the game's start-up. False when
    // the run ends there; status() says how.
    bool start();
    // The next frame; false once the last one has run.
    bool runFrame();
    // Shuts the game down and returns the exit status: 0, 1 when the game could not start or
    // a file could not be written, 2 for a bad data folder.
    int finish();
    const Options& options() const { return options_; }

private:
    Options options_;
    platform::SimulatedClock clock_;
    std::unique_ptr<brindle::ReplayPlayer> replay_;  // the clock and the input, with --replay
    std::unique_ptr<CaptureHooks> hooks_;
    std::unique_ptr<brindle::FrameLoop> loop_;
    int status_ = 0;
    bool finished_ = false;
};

// The whole tool: parse, start, every frame, finish.
int main(int argc, char** argv);

}  // namespace capture
